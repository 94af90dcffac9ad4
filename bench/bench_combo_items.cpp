// A combo filled with 1,000 values, then opened with the current value near the end scrolled into
// view. Prints the median times of both and the memory the items take.

#include "BenchTiming.h"

#include "uilib/shell/CApplicaiton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/controls/CWindowPopup.h"
#include "uilib/controls/CScrollArea.h"

#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int Values = 1000;

// Three passes deliver events that posted further events, then pending deleteLater calls run, so
// popups closed in one round are destroyed before the next round starts.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    CApplicaiton app(argc, argv);
    QWidget host;
    host.setGeometry(100, 100, 300, 80);
    auto* combo = new CComboBase(18, QSizePolicy::Fixed, 1, &host);
    combo->setGeometry(10, 10, 160, 30);
    combo->popup()->setScrollable(2, -1);
    // With the height capped at 400, the 1,000 values cannot all be shown, so opening the popup
    // has to scroll.
    combo->popup()->scrollArea()->setMaximumHeight(400);
    host.show();
    QVariantList values;
    for (int i = 0; i < Values; ++i)
        values << i;
    // The memory difference spans all five fills, because setItems is repeated inside medianMs.
    const long before = residentKb();
    const double fill = medianMs(5, [&] {
        combo->setItems(combo->itemStyleKind(), values, 1);
        settle();
    });
    const long after = residentKb();
    // The current value is 990, near the end of the list.
    combo->setCurrentData(Values - 10);
    const double open = medianMs(5, [&] {
        combo->showPopup();
        settle();
        closeAllPopups();
        settle();
    });
    // The popup is opened once more, outside the timing, only to read where it scrolled.
    combo->showPopup();
    settle();
    const int scrolled = combo->popup()->scrollArea()->verticalScrollBar()->value();
    std::printf("setItems with %d values                %9.2f ms\n", Values, fill);
    std::printf("open with the current item in view     %9.2f ms (scrolled to %d)\n", open, scrolled);
    std::printf("memory of the items                    %9ld kB (%.2f kB per item)\n", after - before,
                double(after - before) / Values);
    return 0;
}
