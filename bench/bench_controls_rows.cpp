// 1,000 rows of a panel, a label and two buttons: built, styled and painted offscreen, then one
// palette switch that restyles them all. Prints times and the memory the rows take.

#include "BenchTiming.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rows = 1000;

// The palette is registered under its name, which setCurrentStyle uses to switch to it.
class DarkBenchPalette : public Cpalette
{
public:
    using Cpalette::Cpalette;
    QString name() const override { return QStringLiteral("bench-dark"); }
    bool isDark() const override { return true; }
};

CPanel* makeRow(int index)
{
    // A row has no parent widget, and the rows vector owns it through unique_ptr.
    auto* row = new CPanel(0);
    auto* layout = new QHBoxLayout(row);
    auto* text = new CWidgetText(row);
    text->setText(QStringLiteral("Row %1 with a caption").arg(index));
    layout->addWidget(text);
    for (const char* caption : {"Edit", "Remove"}) {
        auto* button = new CButton(11, row);
        button->setText(QString::fromLatin1(caption));
        layout->addWidget(button);
    }
    // Each row is at least 400 by 44, so it fills the width of the 400-pixel image.
    row->resize(row->sizeHint().expandedTo(QSize(400, 44)));
    return row;
}

void paintRow(QWidget* row, QImage& image)
{
    QPainter painter(&image);
    // The empty region renders the whole row, and DrawChildren without DrawWindowBackground paints
    // only the children over the reused image.
    row->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace

int main(int argc, char** argv)
{
    CApplicaiton app(argc, argv);
    CStyle* style = CSystemTools::instance()->style();
    auto* dark = new DarkBenchPalette(style);
    style->registerPalette(dark);
    const long before = residentKb();
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<CPanel>> rows;
    rows.reserve(Rows);
    // Each row is painted right after it is built, so the build time includes styling and
    // painting.
    for (int i = 0; i < Rows; ++i) {
        rows.emplace_back(makeRow(i));
        paintRow(rows.back().get(), image);
    }
    const double build = timer.nsecsElapsed() / 1e6;
    // Rows are still alive here, so the difference from before is the memory they take.
    const long after = residentKb();
    timer.restart();
    // If the dark palette cannot be made current, the program exits with 1 before printing
    // anything.
    if (!style->setCurrentStyle(dark->name()))
        return 1;
    // Only the switch is timed: it restyles all 1,000 live rows.
    const double toDark = timer.nsecsElapsed() / 1e6;
    std::printf("%d rows built, styled and painted  %9.2f ms (%.4f ms per row)\n", Rows, build, build / Rows);
    std::printf("palette switch to dark             %9.2f ms\n", toDark);
    std::printf("memory of the rows                 %9ld kB (%.2f kB per row)\n", after - before,
                double(after - before) / Rows);
    return 0;
}
