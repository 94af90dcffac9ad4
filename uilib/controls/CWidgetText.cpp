/*
 * Extends QLabel with eliding of its plain text, fading while disabled, and painting plain text
 * itself when it wraps at any character or onto a set number of lines. Private holds the mode
 * flags and two caches. The elided string is keyed on lastText, which resizes and mode changes
 * clear so the next paintEvent recomputes it. The wrap widths are keyed on text and font.
 * Self-wrapped plain text goes through layOutPlainText for both heightForWidth and painting, so
 * measured and painted lines agree. Rich text stays with QLabel, and applyRichWrapAnywhere puts
 * the wrap-anywhere option back on QLabel's documents before each size query or paint.
 */
#include "uilib/controls/CWidgetText.h"

#include "uilib/controls/QtDetours.h"
#include "uilib/style/CAnimationInactive.h"
#include "uilib/style/COpacityEffect.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/TextBlock.h"
#include "uilib/style/TextOptionFilter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <QToolTip>

namespace {

// Words break at their boundaries; only a word longer than the line breaks inside.
constexpr QTextOption::WrapMode kLongWordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

} // namespace

struct CWidgetText::Private : Glob::ITextOptionCallback
{
    explicit Private(CWidgetText* label)
        : label(label)
    {
    }
    // Registered for this label while wrapAnywhere is on, it switches a passed option to wrapping
    // anywhere and otherwise leaves it unchanged.
    void adjustTextOption(QTextOption& option) override
    {
        if (wrapAnywhere)
            option.setWrapMode(kLongWordWrap);
    }

    CWidgetText* label;
    CAnimationInactive* animation = nullptr;
    Qt::TextElideMode elideMode = Qt::ElideNone;
    QString elidedText;
    // The text elidedText was last computed for; clearing it, with elided, makes the next paint
    // recompute for any non-empty text.
    QString lastText;
    bool elided = false;
    bool wrapAnywhere = false;
    int wrapLines = 0;
    // wrapWidths() for this text and font.
    mutable QString measuredText;
    mutable QFont measuredFont;
    mutable QPair<int, int> measuredWidths;
};

CWidgetText::CWidgetText(int styleKind, QWidget* parent)
    : QLabel(parent)
    , CDrawable(styleKind)
    , d(new Private(this))
{
    d->animation = new CAnimationInactive(1, this);
    d->animation->setWidget(this);
    // The opacity effect is the label's graphics effect; each step of the disabled fade sets its
    // opacity, and the cast skips the step if another effect has replaced it.
    auto* effect = new COpacityEffect(this);
    effect->setAutoEnable(true);
    connect(d->animation, &CAnimationInactive::disabledProgressChanged, this, [this] {
        if (auto* opacity = dynamic_cast<COpacityEffect*>(graphicsEffect()))
            opacity->setOpacity(d->animation->opacity());
    });
    applyStyle();
}

CWidgetText::CWidgetText(QWidget* parent)
    : CWidgetText(7, parent)
{
}

CWidgetText::~CWidgetText()
{
    // Only a label with wrapAnywhere on was registered, so only that one unregisters.
    if (d->wrapAnywhere)
        unregisterTextOptionFilter(this);
}

void CWidgetText::applyStyle()
{
    if (hasStyle())
        currentPalette()->styleText(this, styleKind());
}

void CWidgetText::setText(const QString& text)
{
    // The same text sets nothing and emits nothing.
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    // Replaced, QLabel::setText has emitted already.
    if (!isQLabelSetTextHooked())
        emit textChanged();
}

void CWidgetText::setElideMode(Qt::TextElideMode mode)
{
    if (d->elideMode == mode)
        return;
    d->elideMode = mode;
    QSizePolicy policy = sizePolicy();
    // Eliding labels take Maximum, so a layout may make them narrower than their hint, which is
    // when the text elides.
    policy.setHorizontalPolicy(mode == Qt::ElideNone ? QSizePolicy::Preferred : QSizePolicy::Maximum);
    setSizePolicy(policy);
    // The elided cache is dropped so the next paint elides again in the new mode.
    d->lastText.clear();
    d->elided = false;
    updateGeometry();
    update();
}

Qt::TextElideMode CWidgetText::elideMode() const { return d->elideMode; }
bool CWidgetText::isElided() const { return d->elided; }
bool CWidgetText::wrapAnywhere() const { return d->wrapAnywhere; }

void CWidgetText::setWrapAnywhere(bool on)
{
    if (d->wrapAnywhere == on)
        return;
    d->wrapAnywhere = on;
    if (on)
        registerTextOptionFilter(this, d.get());
    else
        unregisterTextOptionFilter(this);
    // A new layout: QLabel sets its document's option again.
    setWordWrap(wordWrap());
    updateGeometry();
    update();
}

int CWidgetText::wrapLines() const { return d->wrapLines; }

void CWidgetText::setWrapLines(int lines)
{
    if (d->wrapLines == lines)
        return;
    d->wrapLines = lines;
    updateGeometry();
    update();
}

QPair<int, int> CWidgetText::wrapWidths() const
{
    // Measured again only after a change of text or font: first for one line, second for wrapLines
    // lines.
    if (d->measuredText != text() || d->measuredFont != font()) {
        d->measuredText = text();
        d->measuredFont = font();
        d->measuredWidths = {wrappedTextWidth(text(), font(), 1), wrappedTextWidth(text(), font(), d->wrapLines)};
    }
    return d->measuredWidths;
}

bool CWidgetText::isRichText() const
{
    // AutoText counts as rich when Qt::mightBeRichText sees markup, the same test QLabel uses.
    return textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
}

bool CWidgetText::isPlainWrapAnywhere() const
{
    return d->wrapAnywhere && !isRichText();
}

bool CWidgetText::wrapsOwnLines() const
{
    // Plain text with wrap lines set also wraps itself, even without wrapAnywhere.
    return isPlainWrapAnywhere() || (d->wrapLines > 0 && !isRichText());
}

void CWidgetText::applyRichWrapAnywhere() const
{
    // Nothing to do without wrapAnywhere, or for plain text, which layOutPlainText wraps itself.
    if (!d->wrapAnywhere || isPlainWrapAnywhere())
        return;
    // Makes QLabel lay out (and set its option) now, so the wish is not overwritten later.
    QLabel::heightForWidth(width());
    for (QTextDocument* document : findChildren<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        // Documents already in the mode are skipped, so repeated calls from paints and size
        // queries change nothing once set.
        if (option.wrapMode() == kLongWordWrap)
            continue;
        option.setWrapMode(kLongWordWrap);
        document->setDefaultTextOption(option);
    }
}

qreal CWidgetText::layOutPlainText(QTextLayout& layout, int width) const
{
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(d->wrapAnywhere ? kLongWordWrap : QTextOption::WordWrap);
    layout.setFont(font());
    // Line feeds become line separators, so the layout breaks lines there within its single
    // paragraph.
    layout.setText(QString(text()).replace(QLatin1Char('\n'), QChar::LineSeparator));
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Leading is counted into each line's height, so the summed height matches the font's line
        // spacing.
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QSize CWidgetText::sizeHint() const
{
    if (d->wrapLines > 0 && !isRichText()) {
        // The preferred width shows the text on one line, plus the side margins; the height is
        // what heightForWidth gives at that width.
        const int width = wrapWidths().first + contentsMargins().left() + contentsMargins().right();
        return QSize(width, heightForWidth(width));
    }
    applyRichWrapAnywhere();
    return QLabel::sizeHint();
}

QSize CWidgetText::minimumSizeHint() const
{
    if (d->wrapLines > 0 && !isRichText()) {
        // As high as one line: where it wraps, its height for the width says more.
        const QMargins margins = contentsMargins();
        return QSize(wrapWidths().second + margins.left() + margins.right(), sizeHint().height());
    }
    if (d->elideMode != Qt::ElideNone) {
        // The least width shows the first character and an ellipsis, or only the ellipsis before
        // any paint has set lastText.
        const QString sample = d->lastText.isEmpty() ? QStringLiteral("...") : d->lastText.left(1) + "...";
        return fontMetrics().boundingRect(sample).size().grownBy(contentsMargins());
    }
    if (isPlainWrapAnywhere()) {
        const QFontMetrics metrics = fontMetrics();
        // Wrapping anywhere, the least size is the font's widest glyph by one line.
        return QSize(metrics.maxWidth(), metrics.height()).grownBy(contentsMargins());
    }
    applyRichWrapAnywhere();
    return QLabel::minimumSizeHint();
}

bool CWidgetText::hasHeightForWidth() const
{
    return wrapsOwnLines() || QLabel::hasHeightForWidth();
}

int CWidgetText::heightForWidth(int width) const
{
    if (wrapsOwnLines()) {
        const QMargins margins = contentsMargins();
        // The inner width is kept at 1 or more, however narrow the label.
        const int inner = qMax(1, width - margins.left() - margins.right());
        QTextLayout layout;
        // The layout's fractional height is rounded up, then the top and bottom margins are added.
        return qCeil(layOutPlainText(layout, inner)) + margins.top() + margins.bottom();
    }
    applyRichWrapAnywhere();
    return QLabel::heightForWidth(width);
}

void CWidgetText::updateElidedText(int width)
{
    // Called at each paint, it recomputes only when the text differs from lastText.
    if (text() == d->lastText)
        return;
    d->lastText = text();
    d->elided = false;
    // Rich text and ElideNone never elide; lastText is still recorded, so the check above skips
    // the next paints.
    if (d->elideMode == Qt::ElideNone || isRichText())
        return;
    d->elidedText = QFontMetrics(font()).elidedText(d->lastText, d->elideMode, width);
    // Elided only when the result differs: "Hello world" under ElideRight at a width too narrow
    // for it comes back shorter with an ellipsis.
    d->elided = d->elidedText != d->lastText;
}

void CWidgetText::paintElidedText()
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), d->elidedText);
}

void CWidgetText::paintWrappedPlainText()
{
    const QRect rect = contentsRect();
    QTextLayout layout;
    const qreal height = layOutPlainText(layout, rect.width());
    qreal top = rect.top();
    // Vertical alignment is applied by hand: a 40-pixel block centred in a 60-pixel rectangle
    // starts 10 below its top.
    if (alignment() & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += rect.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(rect.left(), top));
}

bool CWidgetText::event(QEvent* event)
{
    // Only a tooltip event on an elided label without a tooltip of its own shows the full text;
    // every other event goes to QLabel.
    if (event->type() != QEvent::ToolTip || !d->elided || !toolTip().isEmpty())
        return QLabel::event(event);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
}

void CWidgetText::paintEvent(QPaintEvent* event)
{
    // The elision width is the contents width at paint time.
    updateElidedText(contentsRect().width());
    if (d->elided) {
        paintElidedText();
        return;
    }
    if (wrapsOwnLines()) {
        paintWrappedPlainText();
        return;
    }
    applyRichWrapAnywhere();
    QLabel::paintEvent(event);
}

void CWidgetText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // A resize drops the elided cache, since the width it was computed for has changed.
    d->lastText.clear();
    d->elided = false;
}
