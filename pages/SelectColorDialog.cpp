/*
 * Shows a dialog of round swatches, nine to a row, whose meaning depends on mode. Mode 0 offers
 * the 30 slide backgrounds by index. Mode 1 offers the 18 plain background colours plus the
 * distinct text colours of the backgrounds, and mode 2 offers transparent followed by the 18 plain
 * colours. Checking any swatch closes the dialog with done(1), and the caller then reads the
 * group's checked value as a colour or an index. ColorButton paints its background image or colour
 * clipped to a circle, and light or empty swatches get a grey ring.
 */
#include "pages/SelectColorDialog.h"

#include "model/SlideBackground.h"
#include "pages/InterfaceText.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CButtonGroup.h"
#include "uilib/controls/CPanel.h"
#include "uilib/style/CCustomLayout.h"
#include "uilib/style/CIcon.h"
#include "uilib/style/CIconRepo.h"
#include "uilib/style/CPainterScope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kDialogKind = 1;
constexpr int kBackgroundCount = 30;
constexpr int kPlainBackgroundCount = 18;
constexpr int kSwatchesPerRow = 9;
const QMargins kSwatchMargins(29, 0, 29, 29);
constexpr int kSwatchSpacing = 2;

// Mode 0 returns an empty list because its swatches are added by index. Mode 2 gives 19 colours.
// Mode 1 gives the 18 plain colours plus each background text colour not already listed. Any other
// mode gives nothing.
QList<QColor> swatchColors(int mode)
{
    QList<QColor> colors;
    if (mode == 2)
        colors.append(QColor(Qt::transparent));
    if (mode == 1 || mode == 2) {
        for (int i = 0; i < kPlainBackgroundCount; ++i)
            colors.append(QColor(backgroundColorName(i)));
    }
    if (mode == 1) {
        for (int i = 0; i < kBackgroundCount; ++i) {
            const QColor text(backgroundTextColorName(i));
            if (!colors.contains(text))
                colors.append(text);
        }
    }
    return colors;
}

bool sameRatio(double a, double b)
{
    // This is a relative tolerance. Example: 2.0 against 2.0000000000001 differs by 1e-13, which
    // is within 2e-12, so the two count as equal. Two zeros also match.
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

} // namespace

SelectColorDialog::SelectColorDialog(int mode, QWidget* parent)
    : CDialog(kDialogKind, 0, parent, CWindow::Default)
    , m_group(new CButtonGroup(-1, this))
    , m_layout(new CCustomLayout(contentPanel(), kSwatchMargins, kSwatchSpacing, kSwatchSpacing))
{
    buttonPanel()->hide();
    // The swatch's value goes into the group, so checkedValue later returns the int index in mode
    // 0 and the QColor otherwise.
    const auto addSwatch = [this, mode](const QVariant& value) {
        auto* swatch = new ColorButton(mode, StyleKind::ColorSwatch, QStringLiteral(":/empty-50.svg"), this);
        if (mode == 0)
            swatch->setBackgroundIndex(value.toInt());
        else
            swatch->setColor(value.value<QColor>());
        m_layout->addWidget(swatch);
        m_group->addButton(swatch, value);
        return swatch;
    };
    if (mode == 0) {
        for (int i = 0; i < kBackgroundCount; ++i)
            addSwatch(i);
    }
    for (const QColor& color : swatchColors(mode))
        addSwatch(color);
    // A null button, reported when nothing is checked, is ignored. Any real check closes the
    // dialog with result 1.
    connect(m_group, &CButtonGroup::toggled, this, [this](CButton* button) {
        if (button)
            done(1);
    });
    // Nine swatches to a row; without swatches the margins alone.
    const QList<CButton*> swatches = m_group->buttons();
    // Example: with a swatch 50 wide, the width is (50+2)*9 + 58 - 1 = 525.
    const int margins = kSwatchMargins.left() + kSwatchMargins.right();
    if (swatches.isEmpty())
        contentWidget()->setFixedWidth(margins);
    else
        contentWidget()->setFixedWidth((swatches.first()->sizeHint().width() + kSwatchSpacing) * kSwatchesPerRow
                                       + margins - 1);
    updateTexts();
}

SelectColorDialog::~SelectColorDialog() = default;

void SelectColorDialog::updateTexts()
{
    CDialog::updateTexts();
    setTitle(interfaceText(TextId::AddColorTitle));
}

QColor SelectColorDialog::selectedColor() const
{
    return m_group->checkedValue().value<QColor>();
}

int SelectColorDialog::selectedColorIndex() const
{
    const QVariant value = m_group->checkedValue();
    bool ok = false;
    const int index = value.toInt(&ok);
    // This returns -1 when the checked value is not an int, as in the colour modes or when nothing
    // is checked.
    return ok ? index : -1;
}

void SelectColorDialog::setSelectedColor(const QColor& color)
{
    // An invalid colour maps to transparent, the value of mode 2's first swatch, so "no colour"
    // checks that swatch.
    m_group->setCheckedValueSilently(QVariant(color.isValid() ? color : QColor(Qt::transparent)));
}

void SelectColorDialog::setSelectedColorIndex(int index)
{
    m_group->setCheckedValueSilently(index);
}

SelectColorDialog::ColorButton::ColorButton(int mode, int styleKind, const QString& iconName, QWidget* parent)
    : CButton(styleKind, iconName, parent)
    , m_mode(mode)
{
}

SelectColorDialog::ColorButton::~ColorButton() = default;

void SelectColorDialog::ColorButton::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SelectColorDialog::ColorButton::setBackgroundIndex(int index)
{
    if (index == m_backgroundIndex)
        return;
    m_backgroundIndex = index;
    // Clearing the cached picture makes drawPicture rebuild it for the new index.
    m_picture = QPixmap();
    update();
}

bool SelectColorDialog::ColorButton::hasRing() const
{
    // Mode 0 rings only background 0. Modes 1 and 2 ring invalid, fully transparent and white
    // colours. Other modes never get a ring.
    if (m_mode == 0)
        return m_backgroundIndex == 0;
    if (m_mode != 1 && m_mode != 2)
        return false;
    const bool empty = !m_color.isValid() || m_color.alpha() == 0;
    return empty || m_color == QColor(Qt::white);
}

void SelectColorDialog::ColorButton::drawPicture(QPainter* painter, const QRect& area, double ratio)
{
    // The picture is rebuilt when it is missing or was made for another ratio. Example: a 40×40
    // area at ratio 1.5 gives a 60×60 image with device ratio 1.5, which draws back into 40
    // logical pixels.
    if (m_picture.isNull() || !sameRatio(m_picture.devicePixelRatioF(), ratio)) {
        const QSize size(int(std::round(area.width() * ratio)), int(std::round(area.height() * ratio)));
        m_picture = QPixmap::fromImage(backgroundImage(m_backgroundIndex, size));
        m_picture.setDevicePixelRatio(ratio);
    }
    painter->drawPixmap(area, m_picture);
}

void SelectColorDialog::ColorButton::drawButton(CPainterScope& scope)
{
    CButton::drawButton(scope);
    const QRect area = iconRect();
    // Nothing is added over the base button for an empty icon rect or for a mode outside 0..2.
    if (area.isEmpty() || (m_mode < 0 || m_mode > 2))
        return;
    QPainter* painter = scope.painter();
    // The ratio painted at, also when the widget is rendered into a picture of another ratio.
    const QTransform transform = painter->deviceTransform();
    // The ratio is the length of the transformed x unit. Example: m11 = 2 and m12 = 0 give 2.
    const double ratio = std::hypot(transform.m11(), transform.m12());
    // A corner radius of half the width makes the rounded rect of a square area a circle, which is
    // also used as the clip.
    const double r = std::round(area.width() / 2.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addRoundedRect(area, r, r);
    painter->setClipPath(circle);
    // A colour swatch with no visible colour is left unfilled, and the ring code below marks it
    // instead.
    const bool empty = !m_color.isValid() || m_color.alpha() == 0;
    if (m_mode == 0)
        drawPicture(painter, area, ratio);
    else if (!empty)
        painter->fillRect(area, m_color);
    if (hasRing()) {
        // One device pixel at every ratio.
        const double width = 1.0 / ratio;
        painter->setPen(QPen(Qt::gray, width, Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
        // Insetting by half the pen width keeps the whole stroke inside the area and the circular
        // clip.
        const double half = width / 2;
        painter->drawRoundedRect(QRectF(area).adjusted(half, half, -half, -half), r, r);
        // Empty colour swatches also get the no-colour icon, centred over the ring.
        if (m_mode != 0 && empty) {
            CIconRepo::instance()->icon(QStringLiteral(":/nocolor.svg"))
                ->paintAligned(painter, area, Qt::AlignCenter, area.size(), QColor(0xFF8E87), CIcon::Normal);
        }
    }
    // This undoes the clip, render hint, pen and brush set above.
    painter->restore();
}
