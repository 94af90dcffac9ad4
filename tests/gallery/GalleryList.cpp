// The list widget: button rows, a row being moved with its drop indicator, outside data
// dragged over it, and a uniform list of a thousand rows scrolled to its middle.

#include "Gallery.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CDragDrop.h"
#include "uilib/controls/CListWidget.h"
#include "uilib/style/CListWidgetDelegate.h"
#include "uilib/style/CStyle.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

namespace {

// One list row: a checkable button that the list drives through the two delegate overrides.
// setModelIndex puts the index's display data on the button, and clearModelIndex leaves it blank.
class ButtonRow : public CButton, public CListWidgetDelegate
{
public:
    ButtonRow(QWidget* parent, const QModelIndex& index)
        : CButton(16, parent)
    {
        setCheckable(true);
        // Five rows of 36 pixels with 2 pixels between them and 6-pixel margins take 5*36 + 4*2 +
        // 12 = 200 pixels, so they fit the 230-pixel list.
        setFixedHeight(36);
        setModelIndex(index);
    }

    void setModelIndex(const QModelIndex& index) override { setText(index.data().toString()); }
    void clearModelIndex() override { setText(QString()); }
};

// An accent line across the place where the row would land.
class DropLine : public QWidget
{
public:
    DropLine() { setFixedHeight(12); }

protected:
    // The line is 2 pixels wide and inset 8 pixels from each side at half the height, with a dot
    // of radius 4 at its left end. Its colour is the palette's entry for checked controls, so it
    // matches the checked row.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = currentPalette()->colorSet(0).checkedNormal;
        const qreal y = height() / 2.0;
        painter.setPen(QPen(accent, 2));
        painter.drawLine(QPointF(8, y), QPointF(width() - 8, y));
        painter.setBrush(accent);
        painter.drawEllipse(QPointF(8, y), 4, 4);
    }
};

// The number is padded to at least two digits: i = 0 gives "Track 01.mp3", and i = 999 gives
// "Track 1000.mp3", because the width is only a minimum.
QStringList trackNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Track %1.mp3").arg(i + 1, 2, 10, QLatin1Char('0'));
    return names;
}

// A 260x230 window filled by a list over a string model of track names. The sheet is shown and
// events are processed before a test reads its rows.
struct ListSheet
{
    QWidget window;
    // The window is declared before this member so it already exists when the list is made as its
    // child.
    CListWidget* list = new CListWidget(39, &window);
    QStringListModel model;

    ListSheet(int rows, bool uniform)
        : model(trackNames(rows))
    {
        window.resize(260, 230);
        list->setGeometry(0, 0, 260, 230);
        list->setUniformRowSizes(uniform);
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
        // The layout is registered under id 0 and made current before the delegate factory and the
        // model are set.
        list->addLayout(0, layout);
        list->setCurrentLayoutId(0);
        list->setDelegateFactory(
            [](QWidget* parent, const QModelIndex& index) { return new ButtonRow(parent, index); });
        list->setModel(&model);
        window.show();
        // Lets the shown window lay out, so row() and the mapped points read rows that are already
        // placed.
        QCoreApplication::processEvents();
    }

    // The position counts items of the drag-drop layout. dynamic_cast gives null where the widget
    // there is not a ButtonRow.
    ButtonRow* row(int position) const
    {
        return dynamic_cast<ButtonRow*>(list->dragDrop()->layout()->itemAt(position)->widget());
    }

    QImage shot() { return renderWidget(&window, 1.0, currentPalette()->color(2)); }
};

} // namespace

TY_GALLERY_ENTRY("list-rows")
{
    // The palette is chosen before the sheet is built, so each pass makes its widgets under light,
    // then dark.
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        ManualAnimationClock clock;
        ListSheet sheet(5, false);
        sheet.row(1)->setChecked(true);
        clock.advance(1000);
        page.add(sheet.shot(), QString(), dark);
    }
}

TY_GALLERY_ENTRY("list-move")
{
    // The press is at x = 40, so the moves to 50 and 51 are 10 and 11 pixels away and step across
    // this distance. The move onto the fourth row then carries the first row.
    QApplication::setStartDragDistance(10);
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        ManualAnimationClock clock;
        ListSheet sheet(5, false);
        sheet.list->dragDrop()->setLocalMoveEnabled(true);
        sheet.list->dragDrop()->setDropIndicator(new DropLine);
        WindowMouse mouse(&sheet.window);
        ButtonRow* moving = sheet.row(0);
        mouse.press(moving, QPoint(40, 18));
        mouse.move(moving, QPoint(50, 18));
        mouse.move(moving, QPoint(51, 18));
        // y = 6 lies near the top of the fourth row's 36 pixels.
        mouse.move(sheet.row(3), QPoint(40, 6));
        clock.advance(1000);
        page.add(sheet.shot(), QString(), dark);
        mouse.release(sheet.list->dragDrop()->dropIndicator(), QPoint(40, 6));
        clock.advance(1000);
        page.add(sheet.shot(), QStringLiteral("dropped"), dark);
    }
}

TY_GALLERY_ENTRY("list-external-drop")
{
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        ManualAnimationClock clock;
        ListSheet sheet(5, false);
        // Only an external drop is enabled here, not a local move.
        auto* indicator = new DropLine;
        CDragDrop* dragDrop = sheet.list->dragDrop();
        dragDrop->setExternalDropEnabled(true);
        dragDrop->setDropIndicator(indicator);
        QMimeData data;
        data.setText(QStringLiteral("New track.mp3"));
        QWidget* content = sheet.list->widget();
        // The point lies in the lower half of the third row, mapped into the list's content
        // widget, which is where the events are sent.
        const QPoint point = sheet.row(2)->mapTo(content, QPoint(40, 30));
        // Enter comes before move, in the order that a real drag delivers them.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(content, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(content, &move);
        clock.advance(1000);
        page.add(sheet.shot(), QString(), dark);
    }
}

TY_GALLERY_ENTRY("list-uniform")
{
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        ManualAnimationClock clock;
        ListSheet sheet(1000, true);
        QScrollBar* bar = sheet.list->verticalScrollBar();
        // With 1000 uniform rows, half the bar's maximum shows the rows around the middle of the
        // list.
        bar->setValue(bar->maximum() / 2);
        clock.advance(1000);
        page.add(sheet.shot(), QStringLiteral("middle"), dark);
    }
}
