/*
 * A checkable button that shows a repeat count and the total time of that many loops, and opens a
 * popup of preset counts plus a custom spin box when checked. The popup is the selector's child
 * and reads presets, value and one-loop duration from it. A chosen count goes back through commit,
 * which updates the text and emits valueChanged. Unchecking hides the popup.
 */
#include "pages/LoopSelector.h"

#include "model/TimeText.h"
#include "pages/InterfaceText.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CSpinBox.h"
#include "uilib/controls/CWidgetText.h"

#include <QBoxLayout>
#include <QSignalBlocker>

namespace {

constexpr int kComboKind = 18;

QString countCaption(int count)
{
    return interfaceText(TextId::RepeatTimes).arg(count);
}

} // namespace

LoopSelector::LoopSelector(int styleKind, QWidget* parent)
    : CButton(styleKind, parent, true)
{
    setCheckable(true);
    // The combo style stretches horizontally; other styles keep their policy and right-align the
    // text in applyStyle.
    if (styleKind == kComboKind)
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    connect(this, &CButton::toggled, this, &LoopSelector::onToggled);
    updateText();
    applyStyle();
}

LoopSelector::~LoopSelector() = default;

void LoopSelector::applyStyle()
{
    CButton::applyStyle();
    if (styleKind() != kComboKind)
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void LoopSelector::setValueSilently(int count)
{
    const QSignalBlocker blocker(this);
    // The blocker also silences the valueChanged emitted in commit; an unchanged count does
    // nothing.
    if (count != m_count)
        commit(count);
}

void LoopSelector::commit(int count)
{
    m_count = count;
    updateText();
    emit valueChanged(count);
}

void LoopSelector::setPresets(const QList<int>& counts) { m_presets = counts; }
void LoopSelector::setPopupEdge(Qt::Edge edge) { m_popupEdge = edge; }
LoopSelector::Popup* LoopSelector::popup() const { return m_popup; }

void LoopSelector::setOneLoopDuration(qint64 ms)
{
    if (ms == m_oneLoop)
        return;
    m_oneLoop = ms;
    updateText();
}

void LoopSelector::updateText()
{
    // For example, count 3 with a 20 000 ms loop shows the repeat caption for 3 followed by the
    // time text for 60 000 ms.
    setText(countCaption(m_count) + QStringLiteral(" (") + msecsToMinSecText(m_oneLoop * m_count)
            + QStringLiteral(")"));
}

void LoopSelector::onToggled(bool checked)
{
    if (!checked) {
        if (m_popup)
            m_popup->hide();
        return;
    }
    // Each check creates a new popup, parented to this selector.
    m_popup = new Popup(this);
    m_popup->showBeside(m_popupEdge, 0);
}

LoopSelector::Popup::Popup(LoopSelector* selector)
    : SelectorPopup(selector, selector->value())
{
    for (int count : selector->presets())
        addPreset(count, countCaption(count))->setSecondaryText(totalText(count));
    // The custom row starts checked only when the current value is not one of the presets.
    addCustomRow(selector->presets().contains(initialValue()));
}

LoopSelector::Popup::~Popup() = default;

LoopSelector* LoopSelector::Popup::selector() const
{
    return static_cast<LoopSelector*>(parentWidget());
}

int LoopSelector::Popup::selectorValue() const
{
    return selector()->value();
}

void LoopSelector::Popup::commit(int count)
{
    selector()->commit(count);
}

void LoopSelector::Popup::addCustomRow(bool presetChecked)
{
    itemLayout()->addSpacing(6);
    auto* panel = new CPanel(StyleKind::Panel);
    panel->setBorderWidths(QMargins(0, 1, 0, 0));
    panel->setMargins(QMargins(1, 0, 1, 0));
    panel->setMinimumWidth(150);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(0, 6, 0, 0);
    panelRow->setSpacing(0);
    m_customRow = new CButton(19, panel);
    m_customRow->setCheckable(true);
    m_customRow->setExclusive(true);
    m_customRow->setChecked(!presetChecked);
    panelRow->addWidget(m_customRow);
    auto* row = new QHBoxLayout(m_customRow);
    row->setContentsMargins(12, 3, 9, 3);
    row->setSpacing(24);
    m_spin = new CSpinBox(36);
    m_spin->setSingleStep(1);
    // Custom counts are limited to 1 to 99, stepping by one.
    m_spin->setRange(1, 99);
    m_spin->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_spin->setValueSilently(initialValue());
    // The whole value is selected, so typing replaces it.
    m_spin->selectAll();
    m_total = new CWidgetText(StyleKind::SecondaryCaption14);
    m_total->setText(totalText(initialValue()));
    row->addWidget(m_spin);
    row->addWidget(m_total);
    addWidget(panel);
    connect(this, &CWidgetBase::showed, m_spin, [this] { m_spin->setFocus(); });
    connect(m_spin, &CSpinBox::intValueChanged, this, &Popup::onCustomEdited);
    // Enter closes the popup as it is, while Esc first drops the pending count.
    connect(m_spin, &CSpinBox::enterPressed, this, &QWidget::hide);
    connect(m_spin, &CSpinBox::escPressed, this, &Popup::dropPendingAndHide);
    // Checking the custom row closes the popup.
    connect(m_customRow, &CButton::toggled, this, [this](bool checked) {
        if (checked)
            hide();
    });
}

QString LoopSelector::Popup::totalText(int count) const
{
    return msecsToMinSecText(selector()->oneLoopDuration() * count);
}

void LoopSelector::Popup::onCustomEdited(int count)
{
    m_total->setText(totalText(count));
    // The custom row ends up checked exactly when setPending returns false.
    m_customRow->setChecked(!setPending(count));
}
