/*
 * Shows a grid of exclusive buttons, one per text position, and reports the user's pick through
 * positionChanged; the Center default and setPositionSilently change the checked button through
 * setCheckedValueSilently.
 */
#include "pages/PositionSelector.h"

#include "pages/StyleIds.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonGroup.h"

#include <QGridLayout>

PositionSelector::PositionSelector(QWidget* parent)
    : QWidget(parent)
    , m_group(new CButtonGroup(StyleKind::PositionButton, this))
{
    textPosTypeId();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (int position = TextInfo::TopLeft; position <= TextInfo::BottomRight; ++position) {
        CButton* button = m_group->addNewButton(QVariant::fromValue(TextInfo::Pos(position)));
        // Positions fill rows of three in value order: a value of 4 lands in row 1, column 1.
        grid->addWidget(button, position / 3, position % 3);
    }
    // The expanding spacer past the last row and column takes the spare room, keeping the buttons
    // packed in the top-left corner.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 3, 3);
    m_group->setCheckedValueSilently(QVariant::fromValue(TextInfo::Center));
    connect(m_group, &CButtonGroup::toggled, this, [this](CButton* button, const QVariant& value) {
        // Only a toggle that names a button emits a position.
        if (button)
            emit positionChanged(enumFromVariant<TextInfo::Pos>(value));
    });
}

PositionSelector::~PositionSelector() = default;

TextInfo::Pos PositionSelector::position() const
{
    return enumFromVariant<TextInfo::Pos>(m_group->checkedValue());
}

void PositionSelector::setPositionSilently(TextInfo::Pos position)
{
    m_group->setCheckedValueSilently(QVariant::fromValue(position));
}
