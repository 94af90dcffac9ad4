/*
 * A column of icon buttons, each wired straight to one operation of the page's slide list. The up,
 * down, duplicate and rotate buttons come first and the shuffle and two sort buttons come last,
 * with a stretch between the groups. The layout itself holds no state beyond the button pointers,
 * which updateTexts uses to set the tooltips.
 */
#include "pages/ProjectPageSelectionActions.h"

#include "pages/InterfaceText.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CButton.h"

// The page's slide list must already exist: every button is connected to it here, and nothing
// connects them later.
ProjectPage::SelectionActions::SelectionActions(ProjectPage* page)
{
    setContentsMargins(8, 36, 8, 8);
    setSpacing(8);
    m_up = addButton(":/up.svg", page);
    m_down = addButton(":/down.svg", page);
    m_duplicate = addButton(":/duplicate.svg", page);
    m_rotate = addButton(":/rotate.svg", page);
    addSpacing(16);
    addStretch();
    m_shuffle = addButton(":/shuffle.svg", page);
    m_sortByName = addButton(":/sort.svg", page);
    m_sortByDate = addButton(":/sort_by_date.svg", page);
    addSpacing(72);
    // Checkable, so that each click flips the button and the toggled signal hands the new checked
    // state to the sort as its argument.
    m_sortByName->setCheckable(true);
    m_sortByDate->setCheckable(true);

    SlideList* slides = page->slideList();
    connect(m_up, &CButton::clicked, slides, &SlideList::moveSelectedUp);
    connect(m_down, &CButton::clicked, slides, &SlideList::moveSelectedDown);
    connect(m_duplicate, &CButton::clicked, slides, &SlideList::duplicateSelected);
    connect(m_rotate, &CButton::clicked, slides, &SlideList::rotateSelected);
    connect(m_shuffle, &CButton::clicked, slides, &SlideList::shuffle);
    connect(m_sortByName, &CButton::toggled, slides, &SlideList::sortByName);
    connect(m_sortByDate, &CButton::toggled, slides, &SlideList::sortByDate);
}

ProjectPage::SelectionActions::~SelectionActions() = default;

// Each button is parented to the page, as the layout is not a widget, and takes the next place
// after the buttons added before it.
CButton* ProjectPage::SelectionActions::addButton(const char* icon, ProjectPage* page)
{
    auto* button = new CButton(StyleKind::SelectionButton, QString::fromLatin1(icon), page);
    addWidget(button);
    return button;
}

void ProjectPage::SelectionActions::updateTexts()
{
    m_duplicate->setToolTip(interfaceText(TextId::Duplicate));
    m_rotate->setToolTip(interfaceText(TextId::Rotate));
    m_shuffle->setToolTip(interfaceText(TextId::ShuffleSlides));
    m_sortByName->setToolTip(interfaceText(TextId::SortSlidesByName));
    m_sortByDate->setToolTip(interfaceText(TextId::SortSlidesByDate));
}
