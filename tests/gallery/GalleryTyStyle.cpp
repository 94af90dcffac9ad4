/*
 * Makes a TyStyle the current style, creating it and registering it with the shared style only on
 * the first call, after loading the slideshow resources; later calls only select it again by name.
 */
#include "GalleryTyStyle.h"

#include "pages/TyStyle.h"
#include "resources/Resources.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

void useTyStyle()
{
    static TyStyle* style = nullptr;
    if (!style) {
        initSlideshowResources();
        style = new TyStyle(CSystemTools::instance()->style());
        CSystemTools::instance()->style()->registerPalette(style);
    }
    CSystemTools::instance()->style()->setCurrentStyle(style->name());
}
