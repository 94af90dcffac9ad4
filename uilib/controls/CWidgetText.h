#pragma once

#include "uilib/style/CDrawable.h"

#include <QLabel>

#include <memory>

class QTextLayout;

// A label in the palette's font and colours that elides plain text (showing the whole text as
// its tooltip unless it has one), fades when disabled and can wrap its text at any character or
// between words onto a few lines.
class CWidgetText : public QLabel, public CDrawable
{
    Q_OBJECT
public:
    CWidgetText(int styleKind, QWidget* parent = nullptr);
    explicit CWidgetText(QWidget* parent = nullptr);
    ~CWidgetText() override;

    // Emits textChanged when the text differs. With QLabel::setText replaced (QtDetours.h) it
    // also does when set through QLabel.
    void setText(const QString& text);
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const;
    bool isElided() const;
    // A word too long for its line breaks at any character, in plain and rich text; the others
    // break at their boundaries.
    void setWrapAnywhere(bool on);
    bool wrapAnywhere() const;
    // Narrower than its plain text, the label wraps it between words onto at most that many lines
    // (0: it does not): its least width is the one at which the text takes that many, its
    // preferred width shows it on one line.
    void setWrapLines(int lines);
    int wrapLines() const;

    void applyStyle() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void textChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    bool isRichText() const;
    bool isPlainWrapAnywhere() const;
    // Plain text that wraps at any character or onto its wrap lines, laid out and painted here.
    bool wrapsOwnLines() const;
    // QLabel sets its document's option when it lays out; the wish is applied again after it.
    void applyRichWrapAnywhere() const;
    void updateElidedText(int width);
    // The least widths of the text's contents on one line and on the wrap lines.
    QPair<int, int> wrapWidths() const;
    // The plain text in lines of the width, as it is painted while it wraps; its height.
    qreal layOutPlainText(QTextLayout& layout, int width) const;
    void paintElidedText();
    void paintWrappedPlainText();

    std::unique_ptr<Private> d;
};
