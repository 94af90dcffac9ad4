/*
 * A spacer that can shrink along one orientation from its preferred extent down to a minimum, and
 * that hands out fixed-size slave spacers to other layouts so they copy its extent. Each time its
 * own layout places it, setGeometry copies its new extent along the orientation into each live
 * slave whose size differs and invalidates that slave's host layout. Slaves are held through
 * QPointer, so deleted ones are skipped and are pruned on the next createSlave.
 */
#include "pages/ElasticSpacer.h"

#include <algorithm>

namespace {

QSizePolicy::Policy policyAlong(Qt::Orientation orientation, Qt::Orientation axis)
{
    // Maximum along the orientation lets the layout shrink the spacer below its hint, but never
    // stretch it past the hint; Fixed across keeps the cross extent at 0.
    return orientation == axis ? QSizePolicy::Maximum : QSizePolicy::Fixed;
}

} // namespace

ElasticSpacer::SlaveSpacer::SlaveSpacer(const QSize& size, QLayout* layout)
    : QSpacerItem(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Fixed)
    , m_layout(layout)
{
}

ElasticSpacer::SlaveSpacer::~SlaveSpacer() = default;

// For example, (20, 60, Qt::Vertical) gives a 0×60 hint that the layout may squeeze down to 0×20.
ElasticSpacer::ElasticSpacer(int minimum, int size, Qt::Orientation orientation)
    : QSpacerItem(orientation == Qt::Horizontal ? size : 0, orientation == Qt::Vertical ? size : 0,
                  policyAlong(orientation, Qt::Horizontal), policyAlong(orientation, Qt::Vertical))
    , m_minimum(minimum)
    , m_orientation(orientation)
{
}

ElasticSpacer::~ElasticSpacer() = default;

QSize ElasticSpacer::minimumSize() const
{
    return alongOrientation(QSize(m_minimum, m_minimum));
}

void ElasticSpacer::setGeometry(const QRect& rect)
{
    QSpacerItem::setGeometry(rect);
    // Slaves copy only the extent along the orientation, so a vertical spacer placed at 300×45
    // sends 0×45.
    const QSize size = alongOrientation(rect.size());
    for (const QPointer<SlaveSpacer>& slave : m_slaves) {
        // Invalidating a slave's layout lays this one out again: only a new size may do it.
        if (!slave || slave->sizeHint() == size)
            continue;
        slave->changeSize(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (QLayout* layout = slave->hostLayout())
            layout->invalidate();
    }
}

QSpacerItem* ElasticSpacer::createSlave(QLayout* layout)
{
    // The slave starts at this spacer's current geometry, which is empty until the first
    // setGeometry.
    auto* slave = new SlaveSpacer(alongOrientation(geometry().size()), layout);
    // Pruning dead pointers here keeps m_slaves from growing with every slave ever made.
    m_slaves.erase(std::remove_if(m_slaves.begin(), m_slaves.end(),
                                 [](const QPointer<SlaveSpacer>& dead) { return dead.isNull(); }),
                  m_slaves.end());
    m_slaves.emplace_back(slave);
    return slave;
}

// The extent along the orientation, 0 across it.
QSize ElasticSpacer::alongOrientation(const QSize& size) const
{
    return m_orientation == Qt::Horizontal ? QSize(size.width(), 0) : QSize(0, size.height());
}
