#pragma once

#include "pages/AbstractRow.h"
#include "pages/ProjectPage.h"
#include "uilib/controls/CPanel.h"

class CWidgetText;

// The column captions above the slide list. It shares its width out among the columns (see
// shareWidth) and the for-all bar and every slide row take its column widths, so that their
// cells line up.
class ProjectPage::SlidesHeader : public CPanel, public AbstractRow
{
public:
    explicit SlidesHeader(QWidget* parent = nullptr);
    ~SlidesHeader() override;

    void updateTexts();
    void applyStyle() override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // (least, whole) width of each column: the effect names and the for-all bar's texts on two
    // lines where needed, and each on one line.
    ColumnWidths columnNeeds() const { return m_needs; }
    // The columns' widths in a row of that width: the first four fixed, the caption column taking
    // the rest of the row.
    ColumnWidths shareWidth(int width) const;

    // The caption of a column, 0 to 4.
    CWidgetText* captionLabel(int column) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ColumnWidths measureColumns() const;
    int innerWidth() const;

    QVector<CWidgetText*> m_captions;
    ColumnWidths m_needs;
};
