/*
 * A popup menu listing font families as checkable items, each previewed in its family's font, with
 * a filter field at the top. The constructor builds all items in one pass and switches to fast
 * mode, using the plain font and no per-item sizing, once building runs past previewBudgetMs.
 * showFor anchors the menu at a FontsCombo and checks that combo's family. Clicking an item writes
 * the family back to the combo and fades the menu out. Hiding returns focus, clears the filter and
 * releases the combo. Filtering runs after a pause in typing and hides items whose name does not
 * contain the text.
 */
#include "pages/GlobalFamiliesMenu.h"

#include "pages/FontsCombo.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonGroup.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CScrollArea.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr int kScrollAreaKind = 39;
constexpr int kVerticalBar = 2;
constexpr int kMaximumListHeight = 600;
constexpr int kFilterDelayMs = 150;
constexpr int kFilterMaxLength = 255;
constexpr int kCacheDropEvery = 10;
constexpr int kSampleGraphemes = 8;

// The first graphemes of the text.
QString leadingGraphemes(const QString& text, int count)
{
    // The loop stops after count boundaries, at the end of the text, or when the finder returns
    // -1. For "abc" with count 8 it stops at 3 and returns "abc".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    for (int i = 0; i < count && end >= 0 && end < text.size(); ++i)
        end = finder.toNextBoundary();
    return end < 0 ? text : text.left(end);
}

} // namespace

GlobalFamiliesMenu::GlobalFamiliesMenu(QWidget* parent, int windowKind, int itemKind, int editKind,
                                       const FamilySource& source, const std::function<void()>& pump,
                                       int previewBudgetMs)
    : CWindowMenu(windowKind, Qt::Vertical, parent)
    , m_group(new CButtonGroup(itemKind, this))
    , m_filter(new CLinEdit(editKind))
{
    // Clicking an item must not close the menu directly; onItemToggled fades the menu out itself.
    setCloseOnItemClick(false);
    setScrollable(kVerticalBar, kScrollAreaKind);
    contentWidget()->setMaximumHeight(kMaximumListHeight);
    // Without a source, m_families stays empty and the menu lists nothing.
    if (source)
        m_families = source();
    buildItems(pump, previewBudgetMs);
    m_filter->setMaxLength(kFilterMaxLength);
    auto* column = qobject_cast<QBoxLayout*>(contentWidget()->layout());
    // The filter goes above the items at index 0; if the content layout is not a box layout, the
    // filter is never placed.
    if (column)
        column->insertWidget(0, m_filter);
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(kFilterDelayMs);
    connect(m_filter, &QLineEdit::textChanged, this, &GlobalFamiliesMenu::onFilterEdited);
    connect(&m_filterTimer, &QTimer::timeout, this, &GlobalFamiliesMenu::applyFilter);
    connect(this, &CWidgetBase::showed, this, &GlobalFamiliesMenu::onShown);
    connect(m_group, &CButtonGroup::toggled, this, &GlobalFamiliesMenu::onItemToggled);
    connect(this, &CWidgetBase::hided, this, &GlobalFamiliesMenu::onHidden);
}

GlobalFamiliesMenu::~GlobalFamiliesMenu()
{
    // Disconnecting first means that a hide during destruction no longer runs onHidden.
    disconnect(this, &CWidgetBase::hided, this, nullptr);
}

void GlobalFamiliesMenu::buildItems(const std::function<void()>& pump, int previewBudgetMs)
{
    m_elapsed.start();
    m_names = m_families.keys();
    // Items are added in sorted order, so item i belongs to m_names[i]; enterFastMode relies on
    // this.
    std::sort(m_names.begin(), m_names.end());
    const int pixelSize = QFontInfo(font()).pixelSize();
    int firstHeight = 0;
    for (int i = 0; i < m_names.size(); ++i) {
        const QString& family = m_names.at(i);
        // pump runs once before each item is built.
        if (pump)
            pump();
        // Every tenth item (i = 0, 10, 20, …) the font cache is dropped, so it stays small over a
        // long list of distinct families.
        if (i % kCacheDropEvery == 0)
            QFont::cleanup();
        CButton* button = m_group->addNewButton(family);
        button->setText(family);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The first item's minimum height sets the floor for the height of each previewed item.
        if (i == 0)
            firstHeight = button->minimumHeight();
        addWidget(button);
        QFont font(family);
        font.setPixelSize(pixelSize);
        const FamilyInfo info = m_families.value(family);
        // Symbol fonts and families with sample text keep the label in the menu font and show up
        // to eight graphemes of the sample, or of the name, as secondary text in the family's
        // font.
        if (info.symbol || !info.sampleText.isEmpty()) {
            button->setSecondaryFont(font);
            button->setSecondaryText(
                leadingGraphemes(info.sampleText.isEmpty() ? family : info.sampleText, kSampleGraphemes));
        } else if (!m_fastMode) {
            button->setFont(font);
            QSize minimum = button->sizeHint();
            minimum.setHeight(qMax(minimum.height(), firstHeight));
            button->setMinimumSize(minimum);
        }
        // Once the budget is passed, the i + 1 items built so far are reverted, and later items
        // skip the preview.
        if (!m_fastMode && m_elapsed.elapsed() > previewBudgetMs)
            enterFastMode(i + 1);
    }
    itemLayout()->addStretch();
    adjustSize();
}

void GlobalFamiliesMenu::enterFastMode(int builtItems)
{
    m_fastMode = true;
    // Restarting the timer means later elapsed() readings no longer include building time.
    m_elapsed.restart();
    for (int i = 0; i < builtItems; ++i) {
        CButton* button = item(m_names.at(i));
        // Clearing the minimum size and font makes these items match the ones built in fast mode.
        button->setMinimumSize(0, 0);
        button->setFont(QFont());
    }
}

FontsCombo* GlobalFamiliesMenu::combo() const
{
    return m_combo;
}

CButton* GlobalFamiliesMenu::item(const QString& family) const
{
    return m_group->buttonByValue(family);
}

void GlobalFamiliesMenu::showFor(FontsCombo* combo)
{
    m_elapsed.restart();
    m_combo = combo;
    // A family the menu does not list leaves no item checked.
    if (!m_group->setCheckedValueSilently(combo->family())) {
        for (CButton* button : m_group->buttons())
            button->setChecked(false);
    }
    const QRect anchor =
        QRect(combo->mapToGlobal(QPoint(0, 0)), combo->size()).marginsRemoved(combo->CPanelDraw::margins());
    // The list is made at least as wide as the combo.
    contentWidget()->setMinimumWidth(anchor.width());
    if (CButton* checked = m_group->checkedButton())
        ensureItemVisible(checked);
    showNextToRect(anchor, 8, 1, true);
    // onHidden undoes this through removePassThroughWidget.
    addPassThroughWidget(combo);
}

void GlobalFamiliesMenu::onFilterEdited(const QString& text)
{
    // Text identical to the pending text does not restart the delay.
    if (text == m_pendingFilter)
        return;
    m_pendingFilter = text;
    // Each new text restarts the single-shot timer, so the filter applies 150 ms after the last
    // edit.
    m_filterTimer.start();
}

void GlobalFamiliesMenu::applyFilter()
{
    // A pending text that equals the applied one skips the walk over all items.
    if (m_pendingFilter == m_appliedFilter)
        return;
    m_appliedFilter = m_pendingFilter;
    QWidget* list = scrollArea() ? scrollArea()->widget() : nullptr;
    // The list is hidden while item visibility changes and shown again once all items are updated.
    if (list)
        list->hide();
    for (const QString& family : qAsConst(m_names)) {
        // An empty filter shows every item; otherwise the match is a case-insensitive substring,
        // so "ar" keeps both "Arial" and "Garamond".
        const bool shown = m_appliedFilter.isEmpty() || family.indexOf(m_appliedFilter, 0, Qt::CaseInsensitive) >= 0;
        item(family)->setVisible(shown);
    }
    if (list)
        list->show();
}

void GlobalFamiliesMenu::onShown()
{
    // The widget that held focus is remembered only when the menu has to take activation from it.
    if (!isActiveWindow()) {
        m_focusBefore = QApplication::focusWidget();
        activateWindow();
    }
    m_filter->setFocus();
}

void GlobalFamiliesMenu::onItemToggled(CButton* button, const QVariant& value)
{
    // A toggle that reports no button is ignored.
    if (!button)
        return;
    if (m_combo)
        m_combo->setFamily(value.toString());
    fadeOut();
}

void GlobalFamiliesMenu::onHidden()
{
    if (m_focusBefore)
        m_focusBefore->setFocus();
    m_focusBefore = nullptr;
    m_filter->clear();
    // The family fonts used for previews are dropped from the cache once the menu is hidden.
    QFont::cleanup();
    if (!m_combo)
        return;
    removePassThroughWidget(m_combo);
    // The combo is unchecked so its state matches the closed menu.
    m_combo->setChecked(false);
    m_combo = nullptr;
}
