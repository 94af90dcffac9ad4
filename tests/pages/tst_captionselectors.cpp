/*
 * Qt tests for the caption selectors: the nine-button position grid, the five-button font size
 * row, and the font family combo with its popup list of families. The family list is shared:
 * sharedMenu preloads it once from fixtureFamilies on the host window, and every FontsCombo then
 * reads it through the static FontsCombo::familiesMenu(). QtTest runs the slots in declaration
 * order, so familyWithoutMenuKnowsNothing must stay ahead of every test that calls sharedMenu.
 * Combos made with addCombo belong to the long-lived host window, so each test deletes its own,
 * and cleanup closes any popup a test left open.
 */
#include "SelectorHost.h"

#include "pages/FontSizeSelector.h"
#include "pages/FontsCombo.h"
#include "pages/GlobalFamiliesMenu.h"
#include "pages/PositionSelector.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonGroup.h"
#include "uilib/controls/CLinEdit.h"

#include <QSignalSpy>

namespace {

// Going by how the tests read them, the FamilyInfo fields are: symbol flag, sample text, hasBold,
// hasItalic.
FamilyMap fixtureFamilies()
{
    FamilyMap families;
    families.insert(QStringLiteral("DejaVu Serif"), FamilyInfo{false, QString(), true, true});
    families.insert(QStringLiteral("DejaVu Sans"), FamilyInfo{false, QString(), true, true});
    families.insert(QStringLiteral("Arial Black"), FamilyInfo{false, QString(), true, false});
    families.insert(QStringLiteral("DejaVu Sans Mono"), FamilyInfo{false, QString(), true, false});
    families.insert(QStringLiteral("Zapf Dingbats"), FamilyInfo{true, QString(), false, false});
    // One grapheme: 'e' followed by ten U+0301 combining acutes, eleven code units in all, so a
    // cut counted in code units would split it.
    families.insert(QStringLiteral("Accented"), FamilyInfo{false, QString(10, QChar(0x0301)).prepend('e'), false, false});
    // Nine letter-plus-acute pairs, nine graphemes in eighteen code units, one more than the
    // eight-grapheme sample limit.
    families.insert(QStringLiteral("Combining"),
                    FamilyInfo{false, QStringLiteral("e\u0301a\u0301o\u0301u\u0301i\u0301y\u0301e\u0301a\u0301o\u0301"),
                               false, false});
    // A default FamilyInfo, with no flags and no sample.
    families.insert(QStringLiteral("Plain Regular"), FamilyInfo{});
    return families;
}

// Returns the names, in the menu's order, whose items the current filter has not hidden.
QStringList visibleFamilies(const GlobalFamiliesMenu& menu)
{
    QStringList shown;
    for (const QString& family : menu.familyNames()) {
        if (!menu.item(family)->isHidden())
            shown << family;
    }
    return shown;
}

} // namespace

class CaptionSelectorsTest : public QObject
{
    Q_OBJECT

private slots:
    // The 400x200 window leaves room at (390, 190) for clicks that land outside both the popup and
    // the combos placed at (20, 20).
    void initTestCase()
    {
        initSlideshowResources();
        m_host.window.setGeometry(80, 80, 400, 200);
        m_host.window.show();
    }
    // Runs after each test function, so a popup left open by a failing test cannot catch the next
    // test's clicks.
    void cleanup() { closeAllPopups(); }

    void positionStartsAtCentre()
    {
        SelectorHost host;
        auto* selector = new PositionSelector;
        QSignalSpy spy(selector, &PositionSelector::positionChanged);
        host.add(selector);
        QCoreApplication::processEvents();
        QCOMPARE(selector->position(), TextInfo::Center);
        QCOMPARE(selector->buttonGroup()->buttons().size(), 9);
        // Button 8 is the bottom-right cell; the signal is compared with QTRY in case it is
        // delivered after the call returns.
        selector->buttonGroup()->buttons().at(8)->setCheckedAndEmit(true);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().value<TextInfo::Pos>(), TextInfo::BottomRight);
        // The silent setter must move the checked button to index 0 without a second
        // positionChanged, so the spy count stays 1.
        selector->setPositionSilently(TextInfo::TopLeft);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
        QVERIFY(selector->buttonGroup()->buttons().at(0)->isChecked());
        QCOMPARE(selector->position(), TextInfo::TopLeft);
        QCOMPARE(selector->buttonGroup()->buttons().at(5)->styleKind(), 1047);
    }

    // No host is needed; only the layout is checked.
    void positionGrid()
    {
        PositionSelector selector;
        auto* grid = qobject_cast<QGridLayout*>(selector.layout());
        QVERIFY(grid);
        // Row-major order: index 5, for example, lies at row 5 / 3 = 1, column 5 % 3 = 2.
        for (int position = 0; position < 9; ++position) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(selector.buttonGroup()->buttons().at(position)), &row, &column,
                                  &rowSpan, &columnSpan);
            QCOMPARE(row, position / 3);
            QCOMPARE(column, position % 3);
        }
    }

    void fontSizeButtons()
    {
        SelectorHost host;
        auto* selector = new FontSizeSelector;
        QSignalSpy spy(selector, &FontSizeSelector::fontSizeChanged);
        host.add(selector);
        QCOMPARE(selector->fontSize(), TextInfo::Normal);
        const QList<CButton*> buttons = selector->buttonGroup()->buttons();
        QCOMPARE(buttons.size(), 5);
        // The pixel sizes grow by 3 from 9, so indices 0 to 4 give 9, 12, 15, 18 and 21.
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i)->text(), QStringLiteral("aA"));
            QCOMPARE(buttons.at(i)->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(buttons.at(i)->font().pixelSize(), 9 + 3 * i);
            QCOMPARE(buttons.at(i)->styleKind(), 1048);
        }
        // Index 2, the 15 px button, matches the Normal default.
        QVERIFY(buttons.at(2)->isChecked());
        buttons.at(0)->setCheckedAndEmit(true);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().value<TextInfo::FontSize>(), TextInfo::Smallest);
        // Like setPositionSilently above, this programmatic setter must not emit, so the count
        // stays 1.
        selector->setFontSize(TextInfo::Largest);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(selector->fontSize(), TextInfo::Largest);
    }

    // Before any shared menu exists.
    void familyWithoutMenuKnowsNothing()
    {
        // Holds only while no earlier slot has called sharedMenu.
        QVERIFY(!FontsCombo::familiesMenu());
        FontsCombo combo(18);
        QSignalSpy bold(&combo, &FontsCombo::hasBoldChanged);
        combo.setFamily(QStringLiteral("DejaVu Sans"));
        QCOMPARE(combo.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(combo.text(), QStringLiteral("DejaVu Sans"));
        QVERIFY(!combo.hasBold());
        QCOMPARE(bold.count(), 0);
        // Checking it without a menu opens nothing.
        combo.setCheckedAndEmit(true);
        QCoreApplication::processEvents();
    }

    void menuListsFamiliesInOrder()
    {
        GlobalFamiliesMenu* menu = sharedMenu();
        QStringList expected = fixtureFamilies().keys();
        // The menu is expected to list the eight fixture names in sorted order, whatever order
        // keys() returns them in.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(menu->familyNames(), expected);
        QStringList inLayout;
        QBoxLayout* layout = menu->itemLayout();
        for (int i = 0; i < layout->count(); ++i) {
            // The cast skips layout entries that are not item buttons.
            if (auto* button = qobject_cast<CButton*>(layout->itemAt(i)->widget()))
                inLayout << button->text();
        }
        QCOMPARE(inLayout, expected);
        QCOMPARE(menu->filterField()->maxLength(), 255);
        QCOMPARE(menu->contentWidget()->maximumHeight(), 600);
        QCOMPARE(menu->filterTimer()->interval(), 150);
    }

    void itemsShowTheirTypeface()
    {
        GlobalFamiliesMenu* menu = sharedMenu();
        CButton* plain = menu->item(QStringLiteral("DejaVu Serif"));
        QCOMPARE(plain->font().family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(plain->secondaryText().isEmpty());
        // A symbol family names itself in its own typeface beside the readable name.
        CButton* symbol = menu->item(QStringLiteral("Zapf Dingbats"));
        // "Zapf Din" is the first eight characters of the name, drawn in the symbol font, while
        // the readable label keeps a different font.
        QCOMPARE(symbol->secondaryText(), QStringLiteral("Zapf Din"));
        QCOMPARE(symbol->secondaryFont().family(), QStringLiteral("Zapf Dingbats"));
        QVERIFY(symbol->font().family() != QStringLiteral("Zapf Dingbats"));
        // Samples are cut after eight graphemes, combining marks kept with their letter.
        QCOMPARE(menu->item(QStringLiteral("Combining"))->secondaryText(),
                 QStringLiteral("e\u0301a\u0301o\u0301u\u0301i\u0301y\u0301e\u0301a\u0301"));
        // The Accented sample is one grapheme, so it comes back whole even though it is longer
        // than eight code units.
        QCOMPARE(menu->item(QStringLiteral("Accented"))->secondaryText(), fixtureFamilies()["Accented"].sampleText);
    }

    void filterAfterOneDelay()
    {
        GlobalFamiliesMenu* menu = sharedMenu();
        // Counts timer firings, so two edits that land within one 150 ms interval count as one
        // application.
        QSignalSpy applied(menu->filterTimer(), &QTimer::timeout);
        menu->filterField()->setText(QStringLiteral("ari"));
        menu->filterField()->setText(QStringLiteral("dej"));
        // Nothing has been applied yet; the timer has not fired.
        QCOMPARE(menu->appliedFilter(), QString());
        QTRY_COMPARE(menu->appliedFilter(), QStringLiteral("dej"));
        QCOMPARE(applied.count(), 1);
        // Matching ignores case: "dej" keeps the three DejaVu families.
        QCOMPARE(visibleFamilies(*menu), QStringList({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                                                      QStringLiteral("DejaVu Serif")}));
        menu->filterField()->setText(QStringLiteral("ARI"));
        QTRY_COMPARE(menu->appliedFilter(), QStringLiteral("ARI"));
        QCOMPARE(visibleFamilies(*menu), QStringList({QStringLiteral("Arial Black")}));
        menu->filterField()->clear();
        QTRY_COMPARE(menu->appliedFilter(), QString());
        QCOMPARE(visibleFamilies(*menu), menu->familyNames());
        // Three applications in all: "dej", "ARI" and the cleared text.
        QCOMPARE(applied.count(), 3);
    }

    void familySignalsOnlyOnChange()
    {
        // Called only so that the menu exists and the combo can look up each family's bold and
        // italic flags.
        sharedMenu();
        FontsCombo combo(18);
        QSignalSpy family(&combo, &FontsCombo::familyChanged);
        QSignalSpy bold(&combo, &FontsCombo::hasBoldChanged);
        QSignalSpy italic(&combo, &FontsCombo::hasItalicChanged);
        combo.setFamily(QStringLiteral("DejaVu Sans"));
        // Setting the same family a second time must emit nothing more.
        combo.setFamily(QStringLiteral("DejaVu Sans"));
        QCOMPARE(family.count(), 1);
        QCOMPARE(bold.count(), 1);
        QCOMPARE(italic.count(), 1);
        QVERIFY(combo.hasBold());
        QVERIFY(combo.hasItalic());
        // Both have bold faces: no bold news; only the italic flag changes.
        combo.setFamily(QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(family.count(), 2);
        QCOMPARE(bold.count(), 1);
        QCOMPARE(italic.count(), 2);
        QCOMPARE(italic.last().first().toBool(), false);
        // A family the menu does not know has neither.
        combo.setFamily(QStringLiteral("Segoe UI"));
        QCOMPARE(bold.last().first().toBool(), false);
        QVERIFY(!combo.hasBold());
        // familyChanged stays at 3, yet hasBold still follows the new family, and signals must be
        // unblocked again afterwards.
        combo.setFamilySilently(QStringLiteral("DejaVu Serif"));
        QCOMPARE(family.count(), 3);
        QVERIFY(combo.hasBold());
        QCOMPARE(combo.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(!combo.signalsBlocked());
    }

    // Covers the whole open-pick-close path through a real mouse click on the combo.
    void choosingAnItemSetsTheFamilyAndCloses()
    {
        GlobalFamiliesMenu* menu = sharedMenu();
        auto* combo = addCombo(QStringLiteral("DejaVu Sans"));
        QSignalSpy family(combo, &FontsCombo::familyChanged);
        clickInWindow(combo);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(combo->isChecked());
        QCOMPARE(menu->combo(), combo);
        QVERIFY(menu->item(QStringLiteral("DejaVu Sans"))->isChecked());
        // While the menu is open, the combo that opened it is a pass-through widget; picking an
        // item must clear that again.
        QVERIFY(menu->isPassThroughWidget(combo));
        QTRY_VERIFY(menu->filterField()->hasFocus());
        clickInPopup(menu->item(QStringLiteral("Arial Black")));
        QTRY_COMPARE(family.count(), 1);
        QCOMPARE(family.first().first().toString(), QStringLiteral("Arial Black"));
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!combo->isChecked());
        QVERIFY(!menu->combo());
        QVERIFY(!menu->isPassThroughWidget(combo));
        // The combo is owned by the host window, which outlives this test, so it is deleted here.
        delete combo;
    }

    void closingWithoutAChoiceKeepsTheFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("listed") << QStringLiteral("DejaVu Serif");
        QTest::newRow("not listed") << QStringLiteral("Segoe UI");
    }
    // Runs once per data row: a family the menu lists and one it does not.
    void closingWithoutAChoiceKeepsTheFamily()
    {
        QFETCH(QString, family);
        GlobalFamiliesMenu* menu = sharedMenu();
        // Another caption chose a family first, so its item is checked in the shared group.
        auto* other = addCombo(QStringLiteral("Zapf Dingbats"));
        menu->showFor(other);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        auto* combo = addCombo(family);
        QSignalSpy spy(combo, &FontsCombo::familyChanged);
        menu->showFor(combo);
        QTRY_VERIFY(menu->isVisible());
        const bool listed = menu->familyNames().contains(family);
        // A listed family checks its own item; an unlisted one leaves no item checked.
        QCOMPARE(menu->itemGroup()->checkedButton(), listed ? menu->item(family) : nullptr);
        // A click outside the popup closes it without choosing, so the family stays and
        // familyChanged is never emitted.
        clickOutsidePopup(&m_host.window, QPoint(390, 190));
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(combo->family(), family);
        QCOMPARE(combo->text(), family);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!combo->isChecked());
        delete combo;
        delete other;
    }

    // Clicking the checked combo again while the menu is open works as a cancel.
    void uncheckingTheComboClosesTheMenu()
    {
        GlobalFamiliesMenu* menu = sharedMenu();
        auto* combo = addCombo(QStringLiteral("DejaVu Sans"));
        clickInWindow(combo);
        QTRY_VERIFY(menu->isVisible());
        clickInPopup(combo);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!combo->isChecked());
        QCOMPARE(combo->family(), QStringLiteral("DejaVu Sans"));
        // Closing also empties the filter text.
        QVERIFY(menu->filterField()->text().isEmpty());
        delete combo;
    }

    void emptySourceGivesAnEmptyMenu()
    {
        // A source that returns an empty map and a default-constructed FamilySource must both give
        // a menu with no items.
        GlobalFamiliesMenu menu(&m_host.window, 3, 19, 29, [] { return FamilyMap(); });
        QVERIFY(menu.itemGroup()->buttons().isEmpty());
        QVERIFY(menu.familyNames().isEmpty());
        GlobalFamiliesMenu noSource(&m_host.window, 3, 19, 29, FamilySource());
        QVERIFY(noSource.itemGroup()->buttons().isEmpty());
    }

    void pumpRunsOncePerFamily()
    {
        int pumped = 0;
        // The pump callback runs once for each of the eight families while the menu is built.
        GlobalFamiliesMenu menu(&m_host.window, 3, 19, 29, fixtureFamilies, [&pumped] { ++pumped; });
        QCOMPARE(pumped, fixtureFamilies().size());
        QVERIFY(!menu.isFastMode());
    }

    void slowBuildFallsBackToTheMenuFont()
    {
        // With -1 as the last argument the menu reports fast mode.
        GlobalFamiliesMenu menu(&m_host.window, 3, 19, 29, fixtureFamilies, {}, -1);
        QVERIFY(menu.isFastMode());
        CButton* item = menu.item(QStringLiteral("DejaVu Serif"));
        // In fast mode items keep the menu's own font instead of their family's typeface, and get
        // no minimum size.
        QVERIFY(item->font().family() != QStringLiteral("DejaVu Serif"));
        QCOMPARE(item->minimumSize(), QSize(0, 0));
    }

    void systemFamilies()
    {
        // A trailing bracketed tag is stripped from the name; a name with no tag is returned
        // unchanged.
        QCOMPARE(plainFamilyName(QStringLiteral("DejaVu Sans [PfEd]")), QStringLiteral("DejaVu Sans"));
        QCOMPARE(plainFamilyName(QStringLiteral("Plain")), QStringLiteral("Plain"));
        // Reads the fonts installed on the machine, so DejaVu Sans must be installed there.
        const FamilyMap families = systemFontFamilies();
        QVERIFY(families.contains(QStringLiteral("DejaVu Sans")));
        QVERIFY(families.value(QStringLiteral("DejaVu Sans")).hasBold);
        QVERIFY(families.value(QStringLiteral("DejaVu Sans")).hasItalic);
        QVERIFY(families.value(QStringLiteral("DejaVu Sans")).sampleText.isEmpty());
        for (const QString& family : families.keys())
            QVERIFY2(!family.endsWith(QLatin1Char(']')), qPrintable(family));
    }

private:
    GlobalFamiliesMenu* sharedMenu()
    {
        // Called by many tests; each then reads the static menu through FontsCombo, so all combos
        // share one menu.
        FontsCombo::preloadFamiliesMenu(&m_host.window, 3, 19, 29, {}, fixtureFamilies);
        return FontsCombo::familiesMenu();
    }

    FontsCombo* addCombo(const QString& family)
    {
        // Each new combo is owned by the host window at the same place, and the caller deletes it.
        auto* combo = new FontsCombo(18, &m_host.window);
        combo->setGeometry(20, 20, 200, 32);
        // Set silently so that creating the combo emits no family signals.
        combo->setFamilySilently(family);
        combo->show();
        return combo;
    }

    // Lives for the whole run; its window is shown in initTestCase and parents the menus and
    // combos.
    SelectorHost m_host;
};

TY_UI_TEST_MAIN(CaptionSelectorsTest)
#include "tst_captionselectors.moc"
