/*
 * Edits the caption of one slide, or the project's default caption style for all slides, in a
 * floating panel. setProject and setItem pick the item, and loadEditors copies its caption into
 * the controls with their signals held back. After that, each control change runs applyEdits,
 * which writes the whole caption back into the item at once and refreshes the fit warning and the
 * preview. All-slides mode is simply the state in which the item is the panel's own sample slide.
 * save spreads the style to other slides and makes it the project default, cancel restores the
 * snapshot taken at load, and the colour dialog and overwrite question go through replaceable
 * function objects.
 */
#include "pages/TextPage.h"

#include "model/ProjectFile.h"
#include "model/ProjectItemFirst.h"
#include "model/ProjectItemSimple.h"
#include "model/SlideBackground.h"
#include "model/SlideInterfaces.h"
#include "pages/EffectSelectors.h"
#include "pages/ElasticSpacer.h"
#include "pages/FontSizeSelector.h"
#include "pages/FontsCombo.h"
#include "pages/InterfaceText.h"
#include "pages/PageServices.h"
#include "pages/PositionSelector.h"
#include "pages/SlideStill.h"
#include "pages/StyleIds.h"
#include "pages/TextPagePrivate.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CWidgetText.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Enforced twice: as the editor's own maximum length and again in onTextChanged for text that
// arrives longer.
constexpr int kMaxCaptionLength = 255;
constexpr int kEditorHeight = 116;

// Mode 0 chooses an indexed background, so the dialog is seeded with the index; other modes are
// seeded with a free colour. Both outputs are filled even when the dialog is cancelled, so callers
// must check the result for 1 (QDialog::Accepted) before using them.
int pickWithDialog(QWidget* parent, int mode, const TextPage::ColorChoice& current, TextPage::ColorChoice* chosen)
{
    SelectColorDialog dialog(mode, parent);
    if (mode == 0)
        dialog.setSelectedColorIndex(current.index);
    else
        dialog.setSelectedColor(current.color);
    const int result = dialog.exec();
    chosen->index = dialog.selectedColorIndex();
    chosen->color = dialog.selectedColor();
    return result;
}

bool askWithMessage(QWidget*)
{
    return PageServices::current().confirmOverwriteAllSlidesText();
}

// Function-local static, so it is built on first use; setColorPicker swaps it for every page at
// once.
TextPage::ColorPicker& colorPicker()
{
    static TextPage::ColorPicker picker = pickWithDialog;
    return picker;
}

TextPage::OverwriteQuestion& overwriteQuestion()
{
    static TextPage::OverwriteQuestion question = askWithMessage;
    return question;
}

// Compares style fields only: text and the changed flag are ignored, so a text-only edit counts as
// the same style in leave.
bool sameStyle(const SlideText& a, const SlideText& b)
{
    return a.font == b.font && a.text_color == b.text_color && a.bg_color == b.bg_color
           && a.position == b.position && a.transition == b.transition && a.font_size == b.font_size;
}

// Keeps the target's text and clears changed, so a restyled slide is not marked as edited by hand.
void takeStyle(SlideText& target, const SlideText& style)
{
    target.font = style.font;
    target.text_color = style.text_color;
    target.bg_color = style.bg_color;
    target.position = style.position;
    target.transition = style.transition;
    target.font_size = style.font_size;
    target.changed = false;
}

template <class T>
Labeled<T>* labeled(T* control, QWidget* parent)
{
    return new Labeled<T>(control, parent);
}

} // namespace

// An empty function restores the dialog, so the picker can never be left unset.
void TextPage::setColorPicker(ColorPicker picker)
{
    colorPicker() = picker ? std::move(picker) : ColorPicker(pickWithDialog);
}

void TextPage::setOverwriteQuestion(OverwriteQuestion question)
{
    overwriteQuestion() = question ? std::move(question) : OverwriteQuestion(askWithMessage);
}

// sampleSlide is created without a parent; the QPointer does not own it and the TextPage
// destructor deletes it.
TextPage::Private::Private(TextPage* owner)
    : QObject(owner)
    , page(owner)
    , sampleSlide(new ProjectItemSimple)
{
    startingCaption.transition = 27;
}

void TextPage::Private::build()
{
    // Every swatch gets the same size and an expanding width, so the two swatches in a row share
    // it evenly.
    const auto swatch = [this](int mode) {
        auto* field = labeled(new Swatch(mode, 18, QStringLiteral(":/empty-20.svg")), page);
        field->control()->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        return field;
    };
    startBackground = swatch(0);
    textEditor = labeled(new CTextEdit, page);
    // One line on a small screen, six where there is room.
    textEditor->control()->setMinimumHeight(textEditor->control()->oneLineHeight());
    textEditor->control()->setMaximumHeight(kEditorHeight);
    textEditor->control()->setMaxLength(kMaxCaptionLength);
    static_cast<QBoxLayout*>(textEditor->layout())->setSpacing(9);
    heading = new CWidgetText(StyleKind::Heading14, page);
    replaceText = new CButton(15, page);
    replaceText->setCheckable(true);
    font = labeled(new FontsCombo(18), page);
    animation = labeled(new TransitionSelector(18, 1), page);
    textColor = swatch(1);
    textBackground = swatch(2);
    position = labeled(new PositionSelector, page);
    static_cast<QBoxLayout*>(position->layout()->itemAt(0)->layout())->setContentsMargins(0, 0, 0, 8);
    fontSize = labeled(new FontSizeSelector, page);
    fontSize->control()->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    fitWarning = new CWidgetText(StyleKind::Notice14, page);
    fitWarning->setWordWrap(true);
    backButton = new CButton(StyleKind::BackButton, QStringLiteral(":/back.svg"), page);
    cancelButton = new CButton(StyleKind::OutlinedButton56, page);
    saveButton = new CButton(StyleKind::GreenButton56, page);

    // The gaps between the groups, the bottom margin and the caption's box give way on a small
    // screen, so that the page shows every control whole in a window as high as a 1280x720 screen
    // beside a panel of 100 pixels.
    auto* grid = new QGridLayout(page);
    // No bottom margin: the last elastic spacer below the buttons supplies it and can shrink with
    // the window.
    grid->setContentsMargins(16, 8, 16, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(backButton, 0, 0, 1, 3, Qt::AlignLeft);
    grid->addItem(new ElasticSpacer(4, 24, Qt::Vertical), 1, 0);
    grid->addWidget(startBackground, 2, 0);
    grid->addItem(new ElasticSpacer(4, 16, Qt::Vertical), 3, 0);
    // The editor spans all three columns of row 4 and replaceText is laid over the same row at its
    // top right, so the checkbox sits beside the caption rather than taking a row.
    grid->addWidget(textEditor, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);
    grid->addWidget(replaceText, 4, 1, 1, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addItem(new ElasticSpacer(4, 16, Qt::Vertical), 5, 0);
    grid->addWidget(heading, 6, 0, 1, 2);
    grid->addItem(new ElasticSpacer(4, 11, Qt::Vertical), 7, 0);
    grid->addWidget(font, 8, 0);
    grid->addWidget(animation, 8, 1);
    grid->addItem(new ElasticSpacer(4, 12, Qt::Vertical), 9, 0);
    grid->addWidget(textColor, 10, 0);
    grid->addWidget(textBackground, 10, 1);
    grid->addItem(new QSpacerItem(0, 11, QSizePolicy::Minimum, QSizePolicy::Expanding), 11, 0);
    grid->addWidget(fontSize, 12, 0);
    // Position spans rows 12 to 16, so it stands beside both the font size and the fit warning
    // below it.
    grid->addWidget(position, 12, 1, 5, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(fitWarning, 13, 0);
    grid->setRowStretch(14, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    // Placed at the first free row and, with a column span of -1, stretched to the last column.
    grid->addLayout(buttons, grid->rowCount(), 0, 1, -1);
    grid->addItem(new ElasticSpacer(4, 16, Qt::Vertical), grid->rowCount(), 0);
}

void TextPage::Private::connectControls()
{
    connect(startBackground->control(), &CButton::clicked, this, &Private::pickStartBackground);
    connect(textColor->control(), &CButton::clicked, this, [this] { pickColor(textColor, 1); });
    connect(textBackground->control(), &CButton::clicked, this, [this] { pickColor(textBackground, 2); });
    // Text goes through onTextChanged for the length check; font, position and size go straight to
    // applyEdits.
    connect(textEditor->control(), &CTextEdit::plainTextChanged, this, &Private::onTextChanged);
    connect(font->control(), &FontsCombo::familyChanged, this, &Private::applyEdits);
    connect(position->control(), &PositionSelector::positionChanged, this, &Private::applyEdits);
    connect(fontSize->control(), &FontSizeSelector::fontSizeChanged, this, &Private::applyEdits);
    // The transition has its own handler because applyEdits never reads it.
    connect(animation->control(), &TransitionSelector::transitionChanged, this, &Private::onAnimationChanged);
    connect(backButton, &CButton::clicked, this, &Private::leave);
    connect(cancelButton, &CButton::clicked, this, &Private::cancel);
    connect(saveButton, &CButton::clicked, this, &Private::save);
    connect(page, &CWidgetBase::showed, textEditor->control(), [this] { textEditor->control()->setFocus(); });
    // The editor can be typed in only while replaceText is checked.
    connect(replaceText, &CButton::toggled, textEditor->control(), &QWidget::setEnabled);
}

// For one slide replaceText is checked and hidden, so the editor is always enabled; in all-slides
// mode it starts unchecked, so a shared text is only written after the user opts in.
void TextPage::Private::loadEditors()
{
    const bool allSlides = page->isEditingAllSlides();
    replaceText->setChecked(!allSlides);
    replaceText->setVisible(allSlides);
    textEditor->control()->setEnabled(replaceText->isChecked());
    updateTitle();
    if (!item)
        return;
    // Snapshot for cancel to restore and for leave to compare against.
    startingCaption = item->text();
    auto* background = dynamic_cast<IColorBackground*>(item.data());
    // -1 marks an item without an indexed background; cancel then writes nothing back.
    startingBackgroundIndex = background ? background->bgIndex() : -1;
    const bool title = dynamic_cast<IStarterItem*>(item.data()) != nullptr;
    startBackground->setVisible(title);
    if (title && background)
        startBackground->control()->setBackgroundIndex(background->bgIndex());

    const SlideText& caption = item->text();
    // Silent setters keep applyEdits from running while the controls are being filled, which would
    // write a half-loaded caption back.
    textEditor->control()->setTextSilently(caption.text);
    font->control()->setFamilySilently(caption.font);
    animation->control()->setTransitionSilently(TransitionType(caption.transition));
    textColor->control()->setColor(caption.text_color);
    textBackground->control()->setColor(caption.bg_color);
    position->control()->setPositionSilently(caption.position);
    {
        // The font size has no silent setter, so its signals are blocked only for this call.
        const QSignalBlocker blocker(fontSize->control());
        fontSize->control()->setFontSize(caption.font_size);
    }
    updateSwatchTexts();
    updateFitWarning();
}

// A title item wins over all-slides mode; otherwise a single slide is named by its number, or by
// an empty string without a project.
void TextPage::Private::updateTitle()
{
    if (dynamic_cast<IStarterItem*>(item.data()))
        backButton->setText(interfaceText(TextId::EditTitleCaption));
    else if (page->isEditingAllSlides())
        backButton->setText(interfaceText(TextId::EditAllCaptionsStyle));
    else
        backButton->setText(
            interfaceText(TextId::EditSlideCaption).arg(project ? project->itemNumberText(item) : QString()));
}

void TextPage::Private::updateSwatchTexts()
{
    // For the start background an index of 0 or more is turned into its colour first. A colour
    // that is invalid or fully transparent shows the fallback text instead of a colour name.
    for (Labeled<Swatch>* field : {startBackground, textColor, textBackground}) {
        Swatch* swatch = field->control();
        QColor colour = swatch->color();
        if (field == startBackground && swatch->backgroundIndex() >= 0)
            colour = QColor(backgroundColorName(swatch->backgroundIndex()));
        swatch->setText(colour.isValid() && colour.alpha() != 0 ? colour.name()
                                                                : interfaceText(TextId::NoAnimation));
    }
}

void TextPage::Private::updateFitWarning()
{
    bool shrunk = false;
    // textRect reports through shrunk whether the font had to be reduced to fit the project's
    // resolution; without a project or item the warning is cleared.
    if (project && item)
        item->text().textRect(project->resolution.width(), project->resolution.height(), &shrunk);
    fitWarning->setText(shrunk ? interfaceText(TextId::FontSizeFitted) : QString());
}

void TextPage::Private::applyEdits()
{
    if (!hasEditor())
        return;
    // Only ProjectItemFirst items take a background index from the start swatch.
    if (auto* title = dynamic_cast<ProjectItemFirst*>(item.data()))
        title->setBgIndex(startBackground->control()->backgroundIndex());
    // Starts from the item's caption so that fields not shown here, such as the transition, are
    // kept.
    SlideText caption = item->text();
    const QString text = textEditor->control()->toPlainText();
    // Whitespace-only text is stored empty: "  \n" becomes an empty QString, while any other text
    // keeps its spaces.
    caption.text = text.trimmed().isEmpty() ? QString() : text;
    caption.font = font->control()->family();
    caption.text_color = textColor->control()->color();
    caption.bg_color = textBackground->control()->color();
    caption.position = position->control()->position();
    caption.font_size = fontSize->control()->fontSize();
    item->setText(caption);
    updateFitWarning();
    showPreview();
}

void TextPage::Private::showPreview()
{
    // Also skipped without a project, because slideStill needs both the project and the item.
    if (hasEditor() && !page->isEditingAllSlides())
        emit page->previewChanged(slideStill(*project, *item));
}

void TextPage::Private::onTextChanged(const QString& text)
{
    // Over-long text is cut with CTextEdit::fitted and put back into the editor; applyEdits is not
    // run for the over-long text.
    if (text.size() > kMaxCaptionLength) {
        textEditor->control()->setPlainText(CTextEdit::fitted(text, kMaxCaptionLength));
        return;
    }
    applyEdits();
}

void TextPage::Private::pickStartBackground()
{
    Swatch* swatch = startBackground->control();
    ColorChoice chosen;
    if (colorPicker()(page, 0, {swatch->backgroundIndex(), QColor()}, &chosen) != 1)
        return;
    swatch->setBackgroundIndex(chosen.index);
    // Choosing a background also resets the text colour to the one paired with that background
    // index.
    textColor->control()->setColor(QColor(backgroundTextColorName(chosen.index)));
    updateSwatchTexts();
    applyEdits();
}

void TextPage::Private::pickColor(Labeled<Swatch>* field, int mode)
{
    Swatch* swatch = field->control();
    ColorChoice chosen;
    // -1 as the index means no indexed choice; the dialog is seeded only with the swatch's colour.
    if (colorPicker()(page, mode, {-1, swatch->color()}, &chosen) != 1)
        return;
    swatch->setColor(chosen.color);
    updateSwatchTexts();
    applyEdits();
}

// Writes only the transition. For a single slide the outside is told the slide's index and number
// so it can react; in all-slides mode nothing is emitted.
void TextPage::Private::onAnimationChanged()
{
    if (!hasEditor())
        return;
    SlideText caption = item->text();
    caption.transition = animation->control()->transition();
    item->setText(caption);
    if (!page->isEditingAllSlides())
        emit page->transitionChanged(project->indexOf(item), project->itemNumberText(item), true);
}

// Edits are already in the item through applyEdits, so leaving simply hides the panel. A changed
// style on a non-title item is saved first, which also spreads it to other slides; Escape takes
// this path too.
void TextPage::Private::leave()
{
    const bool title = dynamic_cast<IStarterItem*>(item.data()) != nullptr;
    if (item && !title && !sameStyle(item->text(), startingCaption))
        return save();
    page->hideAnimated();
}

void TextPage::Private::cancel()
{
    if (item) {
        if (auto* background = dynamic_cast<IColorBackground*>(item.data()))
            background->setBgIndex(startingBackgroundIndex);
        // The background index is restored before the caption, and the preview is redrawn from the
        // restored item.
        item->setText(startingCaption);
    }
    showPreview();
    page->hideAnimated();
}

void TextPage::Private::save()
{
    // Title items have nothing to spread, so saving just closes the page.
    if (!hasEditor() || dynamic_cast<IStarterItem*>(item.data()))
        return page->hideAnimated();
    const bool allSlides = page->isEditingAllSlides();
    // Declining the question leaves the page open with the edits still in the sample slide.
    if (allSlides && !overwriteQuestion()(page))
        return;
    SlideText caption = item->text();
    // The edited slide is flagged, so a later single-slide save elsewhere will not overwrite its
    // style.
    caption.changed = true;
    item->setText(caption);
    const bool replaceTexts = allSlides && replaceText->isChecked();
    // Index 0 is never restyled. With one slide edited, other slides flagged as changed are
    // skipped; in all-slides mode every slide is restyled. Example: items 0 to 3, editing 2 while
    // 3 is flagged, so only 1 changes.
    for (int i = 1; i < project->itemCount(); ++i) {
        ProjectItem* slide = project->item(i);
        if (slide == item || (!allSlides && slide->text().changed))
            continue;
        SlideText styled = slide->text();
        takeStyle(styled, caption);
        if (replaceTexts)
            styled.text = caption.text;
        slide->setText(styled);
    }
    // Either mode makes this caption the project default, and the sample slide takes it unflagged.
    SlideText sample = caption;
    sample.changed = false;
    sampleSlide->setText(sample);
    project->setDefaultText(caption);
    page->hideAnimated();
}

TextPage::TextPage(QWidget* parent)
    : CPanel(StyleKind::LeftFloatingPanel, parent)
    , d(new Private(this))
{
    setFocusPolicy(Qt::ClickFocus);
    // Starts on the sample slide; with no project yet, hasEditor stays false and edits write
    // nothing.
    d->item = d->sampleSlide.data();
    d->build();
    d->connectControls();
    updateTexts();
    hide();
}

TextPage::~TextPage()
{
    // The sample slide has no parent, so nothing else deletes it.
    delete d->sampleSlide;
}

void TextPage::setProject(ProjectFile* project)
{
    d->project = project;
    if (project) {
        // The sample slide is seeded from the project default, and setting a project always
        // returns the page to all-slides mode.
        SlideText caption = project->defaultText;
        caption.changed = false;
        d->sampleSlide->setText(caption);
    }
    d->item = d->sampleSlide.data();
    d->loadEditors();
}

void TextPage::setItem(ProjectItem* item)
{
    // A null item also means all-slides mode.
    d->item = item ? item : d->sampleSlide.data();
    d->loadEditors();
}

bool TextPage::isEditingAllSlides() const
{
    return d->item == d->sampleSlide;
}

ProjectItem* TextPage::item() const
{
    return d->item;
}

void TextPage::updateTexts()
{
    d->updateSwatchTexts();
    d->updateTitle();
    // Each space becomes a line break, so the title-background caption stacks one word per line.
    d->startBackground->caption()->setText(
        interfaceText(TextId::TitleBackground).replace(QLatin1Char(' '), QStringLiteral("<br>")));
    d->textEditor->caption()->setText(interfaceText(TextId::CaptionText));
    d->textEditor->control()->setPlaceholderText(interfaceText(TextId::CaptionPlaceholder));
    d->heading->setText(interfaceText(TextId::CaptionSettings));
    d->font->caption()->setText(interfaceText(TextId::Font));
    d->animation->caption()->setText(interfaceText(TextId::CaptionAnimation));
    d->animation->control()->updateTexts();
    d->textColor->caption()->setText(interfaceText(TextId::TextColor));
    d->textBackground->caption()->setText(interfaceText(TextId::TextBackgroundColor));
    d->position->caption()->setText(interfaceText(TextId::CaptionPosition));
    d->fontSize->caption()->setText(interfaceText(TextId::FontSize));
    d->cancelButton->setText(interfaceText(TextId::CaptionCancel));
    d->saveButton->setText(interfaceText(TextId::CaptionSave));
    d->replaceText->setText(interfaceText(TextId::ReplaceAllCaptions));
}

void TextPage::keyPressEvent(QKeyEvent* event)
{
    // Only the cancel key sequence (Escape) is handled; every other key goes to the base panel.
    if (!event->matches(QKeySequence::Cancel))
        return CPanel::keyPressEvent(event);
    event->accept();
    d->leave();
}
