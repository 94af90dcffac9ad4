/*
 * A row of "aA" buttons, one for each TextInfo font size from Smallest to Largest, each drawn at a
 * larger pixel size, followed by a stretch. The button group stores each size as its button's
 * value. fontSize reads the checked value, and setFontSize changes it through
 * setCheckedValueSilently. A group toggle that reports a button is turned into fontSizeChanged.
 */
#include "pages/FontSizeSelector.h"

#include "pages/StyleIds.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonGroup.h"

#include <QBoxLayout>

namespace {

constexpr int kSmallestPixelSize = 9;
constexpr int kPixelStep = 3;

} // namespace

FontSizeSelector::FontSizeSelector(QWidget* parent)
    : QWidget(parent)
    , m_group(new CButtonGroup(StyleKind::FontSizeButton, this))
{
    fontSizeTypeId();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (int step = TextInfo::Smallest; step <= TextInfo::Largest; ++step) {
        CButton* button = m_group->addNewButton(QVariant::fromValue(TextInfo::FontSize(step)));
        QFont font(QStringLiteral("Tahoma"));
        font.setWeight(QFont::Normal);
        // The pixel size grows by 3 per step from 9. For example, the size two steps above
        // Smallest gets 9 + 3·2 = 15 px.
        font.setPixelSize(kSmallestPixelSize + kPixelStep * (step - TextInfo::Smallest));
        button->setFont(font);
        button->setText(QStringLiteral("aA"));
        row->addWidget(button);
    }
    row->addStretch();
    // Normal is checked at start through the silent setter.
    m_group->setCheckedValueSilently(QVariant::fromValue(TextInfo::Normal));
    connect(m_group, &CButtonGroup::toggled, this, [this](CButton* button, const QVariant& value) {
        // A toggle that reports no button emits nothing.
        if (button)
            emit fontSizeChanged(enumFromVariant<TextInfo::FontSize>(value));
    });
}

FontSizeSelector::~FontSizeSelector() = default;

TextInfo::FontSize FontSizeSelector::fontSize() const
{
    return enumFromVariant<TextInfo::FontSize>(m_group->checkedValue());
}

void FontSizeSelector::setFontSize(TextInfo::FontSize size)
{
    m_group->setCheckedValueSilently(QVariant::fromValue(size));
}
