#include "WidgetsWhole.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLayout>
#include <QStringList>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

// A widget a layout of its parent places, with the cells it spans where that layout is a grid.
struct Placed
{
    QWidget* widget;
    const QLayout* layout;
    QRect cells;
};

QString typeName(const QWidget* widget)
{
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 ? plain : mangled);
    std::free(plain);
    return name;
}

// The widget's type, name and geometry, and the types of the widgets that hold it.
QString described(const QWidget* widget)
{
    const QRect g = widget->geometry();
    QString name = typeName(widget);
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->objectName());
    QStringList holders;
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        holders.append(typeName(parent));
    return QStringLiteral("%1 (%2,%3 %4x%5 in %6)")
        .arg(name)
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(holders.join(QStringLiteral(" in ")));
}

// The widgets the layout and its nested layouts place.
void collectPlaced(const QLayout* layout, std::vector<Placed>* placed)
{
    const auto* grid = qobject_cast<const QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QLayout* nested = item->layout()) {
            collectPlaced(nested, placed);
            continue;
        }
        QWidget* widget = item->widget();
        if (!widget || !widget->isVisible())
            continue;
        QRect cells;
        if (grid) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells = QRect(column, row, columns, rows);
        }
        placed->push_back({widget, layout, cells});
    }
}

bool sharesCell(const Placed& a, const Placed& b)
{
    return a.layout == b.layout && a.cells.isValid() && a.cells.intersects(b.cells);
}

// The scrolled content of a scroll area reaches past its viewport by design.
bool scrolledContent(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// The least size a layout owes the widget. A widget whose height depends on its width is judged
// only by its width here: its height by what it holds (its children drawn past its edge or over
// each other) and its texts by what they draw (textsNotWhole).
QSize leastSize(QWidget* widget)
{
    const QWidgetItem item(widget);
    const QSize least = item.minimumSize();
    return item.hasHeightForWidth() ? QSize(least.width(), 0) : least;
}

// A shadow or another widget the pointer passes through, which may spill over its parent's edge.
bool decoration(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_TransparentForMouseEvents);
}

void checkPlaced(const std::vector<Placed>& placed, QStringList* faults)
{
    for (size_t i = 0; i < placed.size(); ++i) {
        QWidget* widget = placed[i].widget;
        const QSize least = leastSize(widget);
        if (widget->width() < least.width() || widget->height() < least.height())
            faults->append(QStringLiteral("%1 is smaller than its least size %2x%3")
                               .arg(described(widget))
                               .arg(least.width())
                               .arg(least.height()));
        for (size_t j = i + 1; j < placed.size(); ++j) {
            QWidget* other = placed[j].widget;
            if (!sharesCell(placed[i], placed[j]) && widget->geometry().intersects(other->geometry()))
                faults->append(QStringLiteral("%1 lies over %2").arg(described(other), described(widget)));
        }
    }
}

void checkChildren(QWidget* parent, QStringList* faults)
{
    if (const QLayout* layout = parent->layout()) {
        std::vector<Placed> placed;
        collectPlaced(layout, &placed);
        checkPlaced(placed, faults);
    }
    const QRect inside(QPoint(), parent->size());
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible() || child->size().isEmpty() || decoration(child))
            continue;
        if (!inside.contains(child->geometry()) && !scrolledContent(child))
            faults->append(QStringLiteral("%1 reaches past its parent's edge").arg(described(child)));
        checkChildren(child, faults);
    }
}

} // namespace

QString widgetsNotWhole(QWidget* root)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList faults;
    if (root->isVisible())
        checkChildren(root, &faults);
    return faults.join(QStringLiteral("; "));
}
