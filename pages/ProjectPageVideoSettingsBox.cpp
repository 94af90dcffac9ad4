/*
 * Builds the project page's box of video settings as a grid of six rows, each made of a hint icon,
 * a caption and a control, and keeps those controls and the bound project in step. The constructor
 * lays out the rows, gives the selectors their presets, connects signals, colours the icons and
 * loads values, in that order. reload copies values into the controls from the project, or from
 * the SettingsProvider defaults when no project is bound. The control handlers write the user's
 * choices back into the project, and when a choice changes pictures they drop the image caches and
 * refresh the selected slide's preview. The blur row is enabled only while the scale-to-fit box is
 * checked.
 */
#include "pages/ProjectPageVideoSettingsBox.h"

#include "app/SettingsProvider.h"
#include "model/ProjectFile.h"
#include "pages/ElasticSpacer.h"
#include "pages/InterfaceText.h"
#include "pages/LoopSelector.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/StyleIds.h"
#include "pages/TimeSelector.h"
#include "pages/VideoFormatSelectors.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CButton.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QGridLayout>

#include <algorithm>

namespace {

constexpr int kCheckBoxKind = 15;

// Builds an unparented checkable CButton, which gets its parent once addRow's Row is placed in the
// grid.
CButton* checkBox()
{
    auto* box = new CButton(kCheckBoxKind);
    box->setCheckable(true);
    return box;
}

} // namespace

ProjectPage::VideoSettingsBox::VideoSettingsBox(ProjectPage* page)
    : QWidget(page)
    , CDrawable(-1)
    , m_page(page)
{
    // Narrower than its hint on a small screen, where its captions wrap.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Rows sit at grid rows 0, 2 and 4 in two columns, and grid rows 1 and 3 hold 8-high vertical
    // spacers as the gaps between them.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(0);
    m_resolution = addRow(new ResolutionSelector(StyleKind::Link, 0), ":/hint-resolution.svg", 0, 0);
    m_scale = addRow(checkBox(), ":/hint-scaletofit.svg", 0, 1);
    grid->addItem(new ElasticSpacer(0, 8, Qt::Vertical), 1, 0);
    m_transitionTime = addRow(new TimeSelector(StyleKind::Link), ":/hint-transitiontime.svg", 2, 0);
    m_blur = addRow(checkBox(), ":/hint-blurbackground.svg", 2, 1);
    grid->addItem(new ElasticSpacer(0, 8, Qt::Vertical), 3, 0);
    m_loop = addRow(new LoopSelector(StyleKind::Link), ":/hint-loopcount.svg", 4, 0);
    m_fps = addRow(new FpsSelector(StyleKind::Link), ":/hint-fps.svg", 4, 1);

    // Transition presets are in milliseconds, from 0.5 to 3 s, and both popups open from the top
    // edge.
    TimeSelector* transitionTime = m_transitionTime->control();
    transitionTime->setPresets({500, 1000, 2000, 3000});
    transitionTime->setPopupEdge(Qt::TopEdge);
    LoopSelector* loop = m_loop->control();
    loop->setPresets({1, 2, 3, 4, 5, 10});
    loop->setPopupEdge(Qt::TopEdge);

    // reload runs last so the controls start from the project or the defaults once the handlers
    // are wired, and applyStyle colours the icons that addRow has already collected.
    connectControls();
    applyStyle();
    reload();
}

ProjectPage::VideoSettingsBox::~VideoSettingsBox() = default;

template <class T>
ProjectPage::VideoSettingsBox::Row<T>* ProjectPage::VideoSettingsBox::addRow(T* control, const char* icon,
                                                                           int gridRow, int gridColumn)
{
    // layout() is the QGridLayout made in the constructor, hence the static_cast, and the icon is
    // kept in m_icons so applyStyle can recolour every row.
    auto* row = new Row<T>(QString::fromLatin1(icon), control);
    static_cast<QGridLayout*>(layout())->addLayout(row, gridRow, gridColumn);
    m_icons.append(row->icon());
    return row;
}

// The settings signals call reload even while a project is bound, and reload then reads the
// project again, so the displayed project values are unaffected.
void ProjectPage::VideoSettingsBox::connectControls()
{
    // The box shows the settings' defaults without a project, so it follows every one it shows.
    if (SettingsProvider* settings = SettingsProvider::instance()) {
        connect(settings, &SettingsProvider::resolutionChanged, this, &VideoSettingsBox::reload);
        connect(settings, &SettingsProvider::scaleToFitChanged, this, &VideoSettingsBox::reload);
        connect(settings, &SettingsProvider::transitionTime_msChanged, this, &VideoSettingsBox::reload);
        connect(settings, &SettingsProvider::blurBackgroundChanged, this, &VideoSettingsBox::reload);
        connect(settings, &SettingsProvider::fpsChanged, this, &VideoSettingsBox::reload);
    }
    connect(m_resolution->control(), &ResolutionSelector::resolutionChanged, this,
            &VideoSettingsBox::onResolutionChanged);
    connect(m_scale->control(), &CButton::toggled, this, &VideoSettingsBox::onScaleToggled);
    connect(m_transitionTime->control(), &TimeSelector::msecValueChanged, this,
            &VideoSettingsBox::onTransitionTimeChanged);
    connect(m_blur->control(), &CButton::toggled, this, &VideoSettingsBox::onBlurToggled);
    // Loop count and frame rate go straight into the project without redrawing pictures, and they
    // are ignored while no project is bound.
    connect(m_loop->control(), &LoopSelector::valueChanged, this, [this](int loops) {
        if (m_project)
            m_project->project_loop = loops;
    });
    connect(m_fps->control(), &FpsSelector::fpsChanged, this, [this](int fps) {
        if (m_project)
            m_project->fps = fps;
    });
}

// Binding the same project again does nothing. m_project is a QPointer, so it turns null when the
// project is destroyed, and the handlers then ignore input.
void ProjectPage::VideoSettingsBox::setProject(ProjectFile* project)
{
    if (project == m_project)
        return;
    m_project = project;
    reload();
}

// The selectors are set through their Silently setters, while the check boxes use setChecked.
void ProjectPage::VideoSettingsBox::reload()
{
    if (m_project) {
        m_resolution->control()->setResolutionSilently(m_project->resolution.toString());
        m_scale->control()->setChecked(m_project->scale_to_fit);
        m_blur->control()->setChecked(m_project->blur_background);
        m_transitionTime->control()->setMsecValueSilently(m_project->transition_time_ms);
        m_loop->control()->setValueSilently(m_project->project_loop);
        m_fps->control()->setFpsSilently(m_project->fps);
    } else if (const SettingsProvider* settings = SettingsProvider::instance()) {
        m_resolution->control()->setResolutionSilently(settings->resolution());
        m_scale->control()->setChecked(settings->scaleToFit());
        m_blur->control()->setChecked(settings->blurBackground());
        m_transitionTime->control()->setMsecValueSilently(settings->transitionTime_ms());
        // Without a project the loop selector shows 1, because the settings provide no loop count.
        m_loop->control()->setValueSilently(1);
        m_fps->control()->setFpsSilently(settings->fps());
    }
    // This runs after both branches, so the blur row follows whatever scale-to-fit state was just
    // loaded.
    updateBlurEnabled();
}

void ProjectPage::VideoSettingsBox::setTotalDuration()
{
    // Without a project the loop selector's one-loop length is 0.
    m_loop->control()->setOneLoopDuration(m_project ? m_project->durationFrom(nullptr, false, false) : 0);
}

void ProjectPage::VideoSettingsBox::updateTexts()
{
    // Row::setTexts puts the hint on the icon's tooltip and the caption on the label, and then
    // each selector refreshes its own texts.
    m_resolution->setTexts(interfaceText(TextId::ResolutionHint), interfaceText(TextId::Resolution));
    m_scale->setTexts(interfaceText(TextId::ScaleToFitHint), interfaceText(TextId::ScaleToFit));
    m_transitionTime->setTexts(interfaceText(TextId::TransitionLengthHint),
                               interfaceText(TextId::TransitionLength));
    m_blur->setTexts(interfaceText(TextId::BlurBackgroundHint), interfaceText(TextId::BlurBackground));
    m_loop->setTexts(interfaceText(TextId::RepeatProjectHint), interfaceText(TextId::RepeatProject));
    m_fps->setTexts(interfaceText(TextId::FpsHint), interfaceText(TextId::Fps));
    m_resolution->control()->updateTexts();
    m_transitionTime->control()->updateText();
    m_loop->control()->updateText();
    m_fps->control()->updateTexts();
}

void ProjectPage::VideoSettingsBox::applyStyle()
{
    // Every row icon takes the current palette's Hint colour.
    const QColor hint = currentPalette()->color(ColorRole::Hint);
    for (CWidgetIcon* icon : qAsConst(m_icons))
        icon->setIconColor(hint);
}

QSize ProjectPage::VideoSettingsBox::minimumSizeHint() const
{
    // The rows that wrap in the right column at its least width, never narrower than the preview,
    // grow the least height by what they grow the preferred one.
    const QSize least = QWidget::minimumSizeHint();
    const int width = std::max(least.width(), m_page->previewPanel()->minimumWidth());
    // Example: least size 300×200 and a preview 360 wide give width 360. If heightForWidth(360) is
    // 260 and the preferred height is 240, the result is 300×220. When heightForWidth is not above
    // the preferred height, std::max keeps the extra at 0.
    return QSize(least.width(), least.height() + std::max(0, heightForWidth(width) - sizeHint().height()));
}

void ProjectPage::VideoSettingsBox::updateBlurEnabled()
{
    // Only enabling changes here, so the blur box keeps its checked value while scale-to-fit is
    // off.
    const bool enabled = m_scale->control()->isChecked();
    m_blur->label()->setEnabled(enabled);
    m_blur->control()->setEnabled(enabled);
}

void ProjectPage::VideoSettingsBox::onResolutionChanged(const QString& text)
{
    if (!m_project)
        return;
    // The selector's text is parsed into a Resolution. Every caller of redrawPictures checks
    // m_project first.
    m_project->resolution = Resolution(text);
    redrawPictures();
}

void ProjectPage::VideoSettingsBox::onScaleToggled(bool checked)
{
    if (m_project) {
        m_project->scale_to_fit = checked;
        redrawPictures();
    }
    // This runs even without a project, so the blur row also follows the box when the defaults are
    // shown.
    updateBlurEnabled();
}

void ProjectPage::VideoSettingsBox::onBlurToggled(bool checked)
{
    if (!m_project)
        return;
    m_project->blur_background = checked;
    redrawPictures();
}

void ProjectPage::VideoSettingsBox::onTransitionTimeChanged(int ms)
{
    if (!m_project)
        return;
    // The preview is stopped before the time changes, and is then given the project again and has
    // its duration recomputed. No pictures are redrawn.
    VideoPlayerWidget* preview = m_page->previewPanel();
    preview->stop();
    m_project->transition_time_ms = ms;
    preview->setProject(m_project);
    preview->updateDuration();
}

void ProjectPage::VideoSettingsBox::redrawPictures()
{
    // m_project must be non-null here, which all three callers ensure.
    m_project->resetImageCaches();
    m_page->slideList()->refreshSelectedPreview();
}
