/*
 * Wraps a control of type T in a widget with a caption above it, the two 5 px apart and without
 * margins. The caption sits alone in a horizontal row placed in the column before the control. A
 * null control leaves the caption alone, and control() then returns null.
 */
#pragma once

#include "pages/StyleIds.h"
#include "uilib/controls/CWidgetText.h"

#include <QBoxLayout>
#include <QWidget>

// A control with a caption above it. The owner sets the caption's text.
template <class T>
class Labeled : public QWidget
{
public:
    explicit Labeled(T* control, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_captionRow(new QHBoxLayout)
        , m_column(new QVBoxLayout(this))
        , m_caption(new CWidgetText(StyleKind::Caption14))
    {
        m_captionRow->setContentsMargins(0, 0, 0, 0);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(5);
        // Minimum size policies keep the caption at least as large as its text.
        m_caption->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_captionRow->addWidget(m_caption);
        m_column->addLayout(m_captionRow);
        // Without a control, only the caption is laid out.
        if (control) {
            m_control = control;
            m_column->addWidget(control);
        }
    }
    ~Labeled() override = default;

    CWidgetText* caption() const { return m_caption; }
    T* control() const { return m_control; }

private:
    QHBoxLayout* m_captionRow;
    QVBoxLayout* m_column;
    CWidgetText* m_caption;
    T* m_control = nullptr;
};
