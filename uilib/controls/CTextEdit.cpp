/*
 * Puts a QPlainTextEdit inside a palette-drawn panel. The constructor swaps in the library's
 * scroll bar and styles the box, and setPadding works with the document margin to place the text.
 * event() paints the panel and re-lays the scroll bars inside its border after resizes, layout
 * requests and range changes. A length limit is enforced where user text enters (keys,
 * input-method commits and mime insertion), each measured against room(), the units free once the
 * selection is replaced. With fit-to-document on, heightForWidth lays out a cloned document at the
 * given width, so the widget's height follows its wrapped text.
 */
#include "uilib/controls/CTextEdit.h"

#include "uilib/controls/CAnimationScrollBar.h"
#include "uilib/style/CAnimationWidget.h"
#include "uilib/style/CMenuDraw.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QtMath>

#include <memory>

#include <private/qinputcontrol_p.h>

namespace {

// The text sits this far inside the viewport.
constexpr double DocumentMargin = 4.0;

// The units a key adds to the text, by the plain-text edit's own rules.
int typedLength(const QKeyEvent* event)
{
    // Enter and Shift+Enter add one paragraph or line separator, whatever text the event carries.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator))
        return 1;
    // Any other key counts its text only if the text-edit input control would insert it; shortcuts
    // and control keys give 0 and so pass by the limit.
    return QInputControl(QInputControl::TextEdit).isAcceptableInput(event) ? event->text().size() : 0;
}

} // namespace

CTextEdit::CTextEdit(int styleKind, QWidget* parent)
    : QPlainTextEdit(parent)
    , CPanelDraw(this)
    , CDrawable(styleKind)
    , CEventFocus1(this)
    , m_animation(new CAnimationWidget(2, this))
{
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameStyle(QFrame::NoFrame);
    // The viewport leaves its background unfilled, so the panel painted on the widget in event()
    // shows through it.
    viewport()->setAutoFillBackground(false);
    // This margin is subtracted again in setPadding, oneLineHeight and heightForWidth, so those
    // three must change with it.
    document()->setDocumentMargin(DocumentMargin);
    // The library's own bar, shown only while the text is taller than the box.
    setVerticalScrollBar(new CAnimationScrollBar(40, nullptr, 0, Qt::Vertical));
    new CMenuDraw(horizontalScrollBar(), 41);
    new CMenuDraw(viewport(), 41);
    // An empty, unfilled corner widget: the square where both bars meet shows the panel, and
    // layoutScrollBars places it.
    auto* corner = new QWidget;
    corner->setAutoFillBackground(false);
    setCornerWidget(corner);
    m_animation->setWidget(this);
    // textChanged carries no text; this re-emits it with the current plain text.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { emit plainTextChanged(toPlainText()); });
    // Queued, so the bars are placed once control returns to the event loop, after the scroll area
    // has done its own work for the new range.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &CTextEdit::layoutScrollBars,
            Qt::QueuedConnection);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CTextEdit::layoutScrollBars,
            Qt::QueuedConnection);
    applyStyle();
}

CTextEdit::CTextEdit(QWidget* parent)
    : CTextEdit(34, parent)
{
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::applyStyle()
{
    if (hasStyle())
        currentPalette()->styleTextEdit(this, styleKind());
}

void CTextEdit::setPadding(const QMargins& padding)
{
    CPanelDraw::setPadding(padding);
    const int inset = int(DocumentMargin);
    // With padding 10 on every side the viewport is inset 10 - 4 = 6, and the 4-pixel document
    // margin brings the text to exactly 10.
    setViewportMargins(padding - QMargins(inset, inset, inset, inset));
}

void CTextEdit::setFitToDocument(bool grow)
{
    // Returning on an unchanged value keeps a second documentSizeChanged connection from being
    // made.
    if (grow == m_grow)
        return;
    m_grow = grow;
    if (grow) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // While growing, each change of the laid-out document's size asks the layout for a new
        // height; the connection is kept so it can be cut when growing is switched off.
        m_documentSize = connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                                 this, [this] { updateGeometry(); });
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        disconnect(m_documentSize);
    }
    updateGeometry();
}

void CTextEdit::setTextIfChanged(const QString& text)
{
    if (text != toPlainText())
        setPlainText(text);
}

void CTextEdit::setTextSilently(const QString& text)
{
    const bool blocked = blockSignals(true);
    setTextIfChanged(text);
    blockSignals(blocked);
}

QString CTextEdit::fitted(const QString& text, int length)
{
    // A negative length gives an empty string.
    QString cut = text.left(qMax(length, 0));
    // A cut ending in the first half of a surrogate pair drops that half: a length of 3 on "ab"
    // plus one emoji (4 units) gives "ab".
    if (cut.size() < text.size() && !cut.isEmpty() && QChar(cut.back()).isHighSurrogate())
        cut.chop(1);
    return cut;
}

int CTextEdit::oneLineHeight() const
{
    // The line's block below the document's margin and a pixel, as the editor's scrolling counts
    // them, within the box's margins.
    const qreal line = document()->documentLayout()->blockBoundingRect(document()->firstBlock()).height();
    const QMargins margins = viewportMargins();
    // For a 16.2-pixel line this is ceil(16.2 + 4) + 1 = 22, then the top and bottom viewport
    // margins and the frame on both sides are added.
    return qCeil(line + document()->documentMargin()) + 1 + margins.top() + margins.bottom() + 2 * frameWidth();
}

int CTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    // The document counts one paragraph separator more than the plain text has line feeds.
    const int length = document()->characterCount() - 1;
    // Selected units count as free because new text replaces them: limit 10, 8 units of text, 3
    // selected gives 10 - 8 + 3 = 5.
    return m_maxLength - length + cursor.selectionEnd() - cursor.selectionStart();
}

void CTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Counted only with a limit set on an editable box; otherwise typed is 0 and the key goes
    // straight to the base class.
    const int typed = m_maxLength > 0 && !isReadOnly() ? typedLength(event) : 0;
    if (typed > 0 && typed > room()) {
        // A key that does not fit is accepted and dropped, so it neither edits nor reaches the
        // parent.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    // Preedit-only events pass unchanged; the limit applies only to committed text.
    if (m_maxLength <= 0 || commit.isEmpty())
        return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent fitting(event->preeditString(), event->attributes());
    // The same replacement range is kept, so the cut commit replaces the same surrounding text
    // that the full one would have.
    fitting.setCommitString(fitted(commit, room()), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitting);
}

void CTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Without a limit, or for data without text, the base class inserts it unchanged.
    if (m_maxLength <= 0 || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    // Counted as the document keeps it: a line break is one character.
    QString text = source->text();
    // CRLF is folded before lone CR, so "a\r\nb" counts 3 units against the room, not 4.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString cut = fitted(text, room());
    // Nothing fits: the selection stays as it is.
    if (cut.isEmpty())
        return;
    // Only the cut text goes on; other formats the source carried, such as HTML, are not inserted.
    QMimeData fitting;
    fitting.setText(cut);
    QPlainTextEdit::insertFromMimeData(&fitting);
}

bool CTextEdit::hasHeightForWidth() const { return m_grow; }

int CTextEdit::heightForWidth(int width) const
{
    if (!m_grow)
        return -1;
    // A clone is laid out so the live document is not re-laid at a width it does not have.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    const QSize panel = CPanelDraw::sizeHint();
    // The panel's hint width is taken off the given width, leaving at least 10 pixels for the
    // text.
    copy->setTextWidth(qMax(width - panel.width(), 10));
    // The clone's height holds the 4-pixel margin at top and bottom; those 8 pixels are taken off
    // the panel's hint height before the two are added.
    return panel.height() - 2 * int(DocumentMargin) + qRound(copy->size().height());
}

QSize CTextEdit::minimumSizeHint() const
{
    if (!m_grow)
        return QPlainTextEdit::minimumSizeHint();
    const int line = QFontMetrics(document()->defaultFont()).lineSpacing();
    // Growing, the least height is one line of the default font plus the panel's hint height.
    return QSize(QPlainTextEdit::minimumSizeHint().width(), line + CPanelDraw::sizeHint().height());
}

QSize CTextEdit::sizeHint() const
{
    // Unless size adjustment is ignored, the hint equals the minimum hint; otherwise a nominal 16
    // by 16 leaves the size to the layout.
    if (sizeAdjustPolicy() != QAbstractScrollArea::AdjustIgnored)
        return minimumSizeHint();
    return QSize(16, 16);
}

bool CTextEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // The editing step paints once.
        setUpdatesEnabled(false);
        // The zero-delay timer turns updates back on at the next event-loop turn, after the key
        // has been handled.
        QTimer::singleShot(0, this, [this] { setUpdatesEnabled(true); });
        break;
    case QEvent::FocusIn: emit focused(static_cast<QFocusEvent*>(event)->reason()); break;
    case QEvent::FocusOut: emit focusLost(); break;
    case QEvent::Paint: {
        CPainterScope scope(this);
        // The panel is painted on the widget itself; the event then goes on to the base class,
        // which paints the text.
        CPanelDraw::paint(scope, *m_animation);
        break;
    }
    case QEvent::Resize: {
        // The base class places viewport and bars first; the panel's size and the bars' places are
        // then set from the new size over them.
        const bool result = QPlainTextEdit::event(event);
        CPanelDraw::resize(size());
        layoutScrollBars();
        return result;
    }
    case QEvent::LayoutRequest: {
        const bool result = QPlainTextEdit::event(event);
        layoutScrollBars();
        return result;
    }
    default: break;
    }
    return QPlainTextEdit::event(event);
}

void CTextEdit::layoutScrollBars()
{
    // The bars' parent widgets are what get moved; a missing parent, or a bar parented to the edit
    // itself, leaves everything as it is.
    QWidget* horizontal = horizontalScrollBar()->parentWidget();
    QWidget* vertical = verticalScrollBar()->parentWidget();
    if (!horizontal || !vertical || horizontal == this || vertical == this)
        return;
    // Each bar runs along its edge inside the border widths and stops short of the other bar's
    // thickness: at 200 wide, borders 1 and a vertical bar 8 wide, the horizontal bar starts at x
    // 1 and is 200 - 1 - 1 - 8 = 190 wide.
    const QMargins border = borderWidths();
    const bool hasHorizontal = horizontal->isVisibleTo(this);
    const bool hasVertical = vertical->isVisibleTo(this);
    const int w = width();
    const int h = height();
    if (hasHorizontal) {
        const int barHeight = horizontal->height();
        horizontal->setGeometry(border.left(), h - border.bottom() - barHeight,
                                w - border.right() - border.left() - (hasVertical ? vertical->width() : 0),
                                barHeight);
    }
    if (hasVertical) {
        const int barWidth = vertical->width();
        vertical->setGeometry(w - border.right() - barWidth, border.top(), barWidth,
                              h - border.bottom() - border.top() - (hasHorizontal ? horizontal->height() : 0));
    }
    if (hasHorizontal && hasVertical && cornerWidget())
        cornerWidget()->setGeometry(vertical->x(), horizontal->y(), vertical->width(), horizontal->height());
}
