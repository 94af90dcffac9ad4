/*
 * A bar of five cells above the slide rows that sets the duration, transition and motion of every
 * slide, opens the caption style shared by all slides and clears the list. The constructor builds
 * the cells, wires them, then loads their values, in that order, because the wiring and the
 * loading both use the widgets the build makes. reload shows the bound project's defaults, else
 * the settings' defaults, through the selectors' silent setters. A pick made by the user reaches
 * the page's slide list through the selectors' change signals. The page keeps the clear button's
 * slide count current through updateClearButton.
 */
#include "pages/ProjectPageForAllActions.h"

#include "app/SettingsProvider.h"
#include "model/ProjectFile.h"
#include "pages/EffectSelectors.h"
#include "pages/InterfaceText.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/StyleIds.h"
#include "pages/TimeSelector.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CWidgetText.h"

#include <QHBoxLayout>

namespace {

// Durations offered in the time popup, in milliseconds: half a second up to twenty seconds. Other
// values can still be typed, since custom values are enabled below.
const QList<int> kTimePresets = {500, 1000, 2000, 3000, 4000, 5000, 7000, 10000, 15000, 20000};

} // namespace

ProjectPage::ForAllActions::ForAllActions(ProjectPage* page)
    : CPanel(StyleKind::Panel, page)
    , AbstractRow(this, QMargins(0, 8, 0, 8))
{
    setFixedHeight(48);
    // Its cells take the header's widths; the header alone says how narrow the list can be.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    buildCells();
    // The page's slide list must already exist when this bar is built, because the bar's signals
    // are connected straight to it.
    connectParts(page);
    reload();
}

ProjectPage::ForAllActions::~ForAllActions() = default;

void ProjectPage::ForAllActions::buildCells()
{
    // Cell 0 holds only the label, which wraps to fit the width that the header gives this column.
    m_label = new CWidgetText(StyleKind::SecondaryCaption14, cell(0));
    m_label->setContentsMargins(8, 0, 8, 0);
    m_label->setWordWrap(true);
    ensureHBoxLayout(cell(0))->addWidget(m_label);

    m_time = new TimeSelector(StyleKind::ForAllLink, cell(1));
    m_time->setPresets(kTimePresets);
    m_time->setPopupEdge(Qt::TopEdge);
    m_time->setCustomValueEnabled(true);
    m_time->setMinimumPopupWidth(160);
    ensureHBoxLayout(cell(1))->addWidget(m_time);

    // Cells 2 and 3 keep their selectors at their own width, at the left and centred in height,
    // rather than stretched across the cell.
    m_transition = new TransitionSelector(StyleKind::ForAllLink, 0, cell(2));
    ensureHBoxLayout(cell(2))->addWidget(m_transition, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_motion = new MotionSelector(StyleKind::ForAllLink, cell(3));
    ensureHBoxLayout(cell(3))->addWidget(m_motion, 0, Qt::AlignLeft | Qt::AlignVCenter);

    // Both buttons share cell 4: the style button sits at the left, the stretch pushes the clear
    // button to the right, and 12 px of spacing lies on each side of the clear button.
    m_style = new CButton(StyleKind::ForAllButton, cell(4));
    m_clear = new CButton(StyleKind::ForAllButton, cell(4));
    QHBoxLayout* actions = ensureHBoxLayout(cell(4));
    actions->addWidget(m_style);
    actions->addStretch();
    actions->addSpacing(12);
    actions->addWidget(m_clear);
    actions->addSpacing(12);
}

void ProjectPage::ForAllActions::connectParts(ProjectPage* page)
{
    // Without a settings instance nothing is connected here, and reload can then show only a bound
    // project's values.
    if (SettingsProvider* settings = SettingsProvider::instance()) {
        // Each change of a settings default reloads the bar; while a project is bound, reload
        // shows the project's values, so such a change does not show then.
        connect(settings, &SettingsProvider::defaultTime_msChanged, this, &ForAllActions::reload);
        connect(settings, &SettingsProvider::defaultTransitionChanged, this, &ForAllActions::reload);
        connect(settings, &SettingsProvider::defaultMotionChanged, this, &ForAllActions::reload);
    }
    SlideList* slides = page->slideList();
    connect(m_time, &TimeSelector::msecValueChanged, slides, &SlideList::applyDurationToAll);
    connect(m_transition, &TransitionSelector::transitionChanged, slides,
            [slides](TransitionType transition) { slides->applyTransitionToAll(transition); });
    connect(m_motion, &MotionSelector::motionChanged, slides,
            [slides](MotionType motion) { slides->applyMotionToAll(motion); });
    // A null slide opens the caption page for the style of all slides rather than for one slide.
    connect(m_style, &CButton::clicked, page, [page] { page->editCaption(nullptr); });
    connect(m_clear, &CButton::clicked, page, &ProjectPage::clearSlideList);
}

void ProjectPage::ForAllActions::setProject(ProjectFile* project)
{
    // Binding the same project again skips the reload.
    if (project == m_project)
        return;
    m_project = project;
    reload();
}

void ProjectPage::ForAllActions::reload()
{
    // The project's own defaults take precedence over the settings' defaults.
    if (m_project) {
        m_time->setMsecValueSilently(m_project->defaultTime_ms);
        m_transition->setTransitionSilently(TransitionType(m_project->defaultTransition));
        m_motion->setMotionSilently(MotionType(m_project->defaultMotion));
        return;
    }
    const SettingsProvider* settings = SettingsProvider::instance();
    // With neither a project nor settings, the selectors keep whatever they already show.
    if (!settings)
        return;
    m_time->setMsecValueSilently(settings->defaultTime_ms());
    m_transition->setTransitionSilently(settings->defaultTransition());
    m_motion->setMotionSilently(settings->defaultMotion());
}

void ProjectPage::ForAllActions::updateTexts()
{
    m_label->setText(interfaceText(TextId::ForAll));
    m_style->setText(interfaceText(TextId::CaptionStyle));
    m_time->updateText();
    m_transition->updateTexts();
    m_motion->updateTexts();
    // Uses the count stored by the last update, so a change of language rebuilds the button's text
    // with the same count.
    updateClearButton(m_slideCount);
}

void ProjectPage::ForAllActions::updateClearButton(int slideCount)
{
    m_slideCount = slideCount;
    // The title slide is included in the count, so only slides beyond it are counted and cleared.
    // For example, 4 gives "(3)" after the text and enables the button, while 1, the title slide
    // alone, gives the bare text and disables it.
    const bool hasSlides = slideCount > 1;
    QString text = interfaceText(TextId::ClearList);
    if (hasSlides)
        text += QStringLiteral(" (%1)").arg(slideCount - 1);
    m_clear->setText(text);
    // Narrow, the text wraps between its words, down to two lines.
    m_clear->setMinimumWidth(m_clear->wrappedWidth(2));
    m_clear->setEnabled(hasSlides);
}
