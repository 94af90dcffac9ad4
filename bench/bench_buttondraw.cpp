// Painting 200 button drawings, each with an icon, a text and a secondary text, at device pixel
// ratio 1.5: with the icon pictures cached (warm) and with the icon cache emptied before every
// round (cold).
#include "BenchTiming.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/style/CAnimationWidget.h"
#include "uilib/style/CButtonDraw.h"
#include "uilib/style/CIconRepo.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CResourceCache.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/LibUtils.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Two hundred buttons in 10 columns make 20 rows of 140 by 40 cells, a logical area of 1400 by
// 800.
constexpr int Buttons = 200;
constexpr int Columns = 10;
const QSize Cell(140, 40);
constexpr double Ratio = 1.5;

std::vector<std::unique_ptr<CButtonDraw>> makeButtons()
{
    std::vector<std::unique_ptr<CButtonDraw>> buttons;
    for (int i = 0; i < Buttons; ++i) {
        auto button = std::make_unique<CButtonDraw>(nullptr);
        button->setFont(makeFont(13, QFont::Normal, QStringLiteral("DejaVu Sans")));
        currentPalette()->styleButton(button.get(), 16, QStringLiteral(":/uilib/close-10.svg"));
        button->setIconRecolored(true);
        button->setText(QStringLiteral("Button %1").arg(i));
        button->setSecondaryText(QStringLiteral("Ctrl+%1").arg(i % 10));
        button->setRect(QRect(QPoint((i % Columns) * Cell.width(), (i / Columns) * Cell.height()), Cell));
        buttons.push_back(std::move(button));
    }
    return buttons;
}

double paintMs(std::vector<std::unique_ptr<CButtonDraw>>& buttons, bool cold)
{
    const QSize size(Columns * Cell.width(), (Buttons / Columns) * Cell.height());
    // At ratio 1.5 the image is 2100 by 1200 device pixels, and ceil keeps any fractional edge
    // inside the image.
    QImage target(int(std::ceil(size.width() * Ratio)), int(std::ceil(size.height() * Ratio)),
                  QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painter coordinates are logical, so the cell rectangles from makeButtons
    // cover the whole image.
    target.setDevicePixelRatio(Ratio);
    CAnimationWidget state(0, nullptr);
    CResourceCache* cache = CIconRepo::instance()->cache();
    return medianMs(30, [&] {
        if (cold) {
            // Setting the limit to zero and then back to 50 empties the icon cache, so every cold
            // round starts without cached pictures.
            cache->setCacheLimit(0);
            cache->setCacheLimit(50);
        }
        // Each round starts from the same white pixels.
        target.fill(Qt::white);
        // The painter lives only for one round, so its painting ends before the next round's fill.
        QPainter painter(&target);
        QStyleOption option;
        option.rect = QRect(QPoint(), size);
        CPainterScope scope(&painter, &option);
        for (auto& button : buttons) {
            // The qualified call runs CPanelDraw's paint on the button without virtual dispatch,
            // then the button's own paint draws over it.
            button->CPanelDraw::paint(scope, state);
            button->paint(scope, state);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    CApplicaiton app(argc, argv);
    std::vector<std::unique_ptr<CButtonDraw>> buttons = makeButtons();
    // The warm pass runs first, and its early rounds fill the icon cache that the later rounds
    // reuse.
    const double warm = paintMs(buttons, false);
    const double cold = paintMs(buttons, true);
    // The per-button figure divides the median round by 200.
    std::printf("ratio %.1f  %d buttons, icon cache warm  %8.3f ms (%.4f ms per button)\n", Ratio, Buttons, warm,
                warm / Buttons);
    std::printf("ratio %.1f  %d buttons, icon cache cold  %8.3f ms (%.4f ms per button)\n", Ratio, Buttons, cold,
                cold / Buttons);
    return 0;
}
