#pragma once

#include "uilib/style/CDrawable.h"
#include "uilib/style/CEventFocus1.h"
#include "uilib/style/CPanelDraw.h"

#include <QPlainTextEdit>

class CAnimationWidget;

// The multi-line plain-text edit of the library: a QPlainTextEdit in a palette panel, with its
// scroll bars inside the panel's border; it may grow with its document (height for width).
class CTextEdit : public QPlainTextEdit, public CPanelDraw, public CDrawable, public CEventFocus1
{
    Q_OBJECT
public:
    CTextEdit(int styleKind, QWidget* parent);
    explicit CTextEdit(QWidget* parent = nullptr);
    ~CTextEdit() override;

    using QWidget::rect;
    using QWidget::resize;

    void applyStyle() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;
    // The document's 4-pixel margin puts the text at the padding.
    void setPadding(const QMargins& padding) override;

    // On: the height follows the wrapped document for the width.
    void setFitToDocument(bool grow);
    bool fitToDocument() const { return m_grow; }
    // Sets the text only when it differs from the current one.
    virtual void setTextIfChanged(const QString& text);
    // As setTextIfChanged, with the edit's signals blocked.
    virtual void setTextSilently(const QString& text);
    // Typing, input methods, pastes and drops never make the text longer than this many UTF-16
    // units (0: no limit): a key that does not fit does nothing, a paste is cut to fit. Text set
    // by the program is not cut.
    void setMaxLength(int length) { m_maxLength = length; }
    // At most length UTF-16 units of text, never ending inside a surrogate pair.
    static QString fitted(const QString& text, int length);
    CAnimationWidget* animation() const { return m_animation; }
    // The height at which it shows one line without a scroll bar.
    int oneLineHeight() const;

signals:
    void plainTextChanged(QString plainText);
    void focused(Qt::FocusReason reason);
    void focusLost();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void layoutScrollBars();
    // How many units new text may have in place of the selection; below 0 when the text is
    // already longer than the limit.
    int room() const;

    bool m_grow = false;
    int m_maxLength = 0;
    CAnimationWidget* m_animation;
    QMetaObject::Connection m_documentSize;
};
