/*
 * Builds drop-down selectors for transitions and motions whose items carry enum values. Each
 * selector keeps its value ids in item order. Items are added from that list with their icons, and
 * updateTexts names them from the same list, so items and names stay matched by position. A change
 * of the current data is turned back into the enum and emitted as transitionChanged or
 * motionChanged.
 */
#include "pages/EffectSelectors.h"

#include "pages/EffectNames.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CWindowMenu.h"


namespace {

constexpr int kRandom = 1;
constexpr int kScrollAreaKind = 39;
constexpr int kVerticalBar = 2;
constexpr int kMaximumListHeight = 600;

QVector<int> allTransitions()
{
    // Traced: 0, 1, 27, 26, 28, then 2, 5 and 8 to 25, then 3, 4, 6, 7, which covers all 29 values
    // once each.
    QVector<int> ids{0, 1, 27, 26, 28};
    for (int id = 2; id <= 25; ++id) {
        if (id != 3 && id != 4 && id != 6 && id != 7)
            ids.append(id);
    }
    return ids + QVector<int>{3, 4, 6, 7};
}

QVector<int> transitionIds(int mode)
{
    // Mode 0 lists every transition, mode 1 a fixed ten, and any other mode none.
    switch (mode) {
    case 0:
        return allTransitions();
    case 1:
        return {0, 27, 19, 10, 11, 12, 13, 14, 15, 16};
    default:
        return {};
    }
}

// Once the popup is made, on its first opening.
void makeScrollable(CComboBase* combo)
{
    QObject::connect(combo, &CButtonMenuItem::popupCreated, combo, [](CWindowMenu* popup) {
        popup->setScrollable(kVerticalBar, kScrollAreaKind);
        popup->contentWidget()->setMaximumHeight(kMaximumListHeight);
    });
}

// One item per id, with the value's icon, made when the popup is; the names come with updateTexts.
template <class Enum>
void addEffectItems(CComboBase* combo, const QVector<int>& ids, QString (*icon)(int))
{
    for (int id : ids) {
        // Value 1 gets its own item style; every other value gets -1.
        const int styleKind = id == kRandom ? StyleKind::RandomItem : -1;
        combo->addDeferredItem(QVariant::fromValue(Enum(id)), QString(), icon(id), styleKind);
    }
}

// The items stand in the order of the ids.
void nameEffectItems(CComboBase* combo, const QVector<int>& ids, QString (*name)(int))
{
    // Item i is named from ids[i], which matches the order addEffectItems used.
    for (int i = 0; i < ids.size(); ++i)
        combo->setItemTextAt(i, name(ids.at(i)));
}

} // namespace

TransitionSelector::TransitionSelector(int styleKind, int mode, QWidget* parent)
    : CComboBase(styleKind, QSizePolicy::MinimumExpanding, 1, parent)
    , m_ids(transitionIds(mode))
{
    transitionTypeId();
    // Only the full list is made scrollable; mode 2 gets no items and a disabled selector.
    if (mode == 0)
        makeScrollable(this);
    if (mode == 2)
        setEnabled(false);
    addEffectItems<TransitionType>(this, m_ids, transitionIcon);
    // The item's variant is turned back into the enum before it is emitted.
    connect(this, &CComboBase::currentDataChanged, this,
            [this](const QVariant& data) { emit transitionChanged(enumFromVariant<TransitionType>(data)); });
}

TransitionSelector::~TransitionSelector() = default;

TransitionType TransitionSelector::transition() const
{
    return enumFromVariant<TransitionType>(currentData());
}

void TransitionSelector::setTransition(TransitionType tt)
{
    setCurrentData(QVariant::fromValue(tt));
}

void TransitionSelector::setTransitionSilently(TransitionType tt)
{
    setCurrentDataSilently(QVariant::fromValue(tt));
}

void TransitionSelector::updateTexts()
{
    nameEffectItems(this, m_ids, transitionName);
}

MotionSelector::MotionSelector(int styleKind, QWidget* parent)
    : CComboBase(styleKind, QSizePolicy::MinimumExpanding, 1, parent)
{
    motionTypeId();
    // Motions 0 to 11, every value in order.
    for (int id = 0; id <= 11; ++id)
        m_ids.append(id);
    makeScrollable(this);
    addEffectItems<MotionType>(this, m_ids, motionIcon);
    connect(this, &CComboBase::currentDataChanged, this,
            [this](const QVariant& data) { emit motionChanged(enumFromVariant<MotionType>(data)); });
}

MotionSelector::~MotionSelector() = default;

MotionType MotionSelector::motion() const
{
    return enumFromVariant<MotionType>(currentData());
}

void MotionSelector::setMotion(MotionType mt)
{
    setCurrentData(QVariant::fromValue(mt));
}

void MotionSelector::setMotionSilently(MotionType mt)
{
    setCurrentDataSilently(QVariant::fromValue(mt));
}

void MotionSelector::updateTexts()
{
    nameEffectItems(this, m_ids, motionName);
}
