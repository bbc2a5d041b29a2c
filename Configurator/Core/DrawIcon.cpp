/*
 * Shows a picture as the backdrop of a canvas it does not own. The public switches are read only
 * in ShowIcon, so callers set them between construction and that call.
 */
#include "DrawIcon.h"

#include "Canvas.h"
#include "ModulUtils.h"
#include "Picture.h"

#include <algorithm>

DrawIcon::DrawIcon(std::shared_ptr<rb::Picture> picture, rb::Canvas* canvas)
    : mPicture(std::move(picture)), mCanvas(canvas) {}

DrawIcon::DrawIcon(const QString& fileName, rb::Canvas* canvas) {
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(fileName);
    // Both members stay null here, which turns a later ShowIcon into a no-op.
    if (file.IsNil()) return;
    mPicture = rb::Picture::Open(file.POSIXPath());
    mCanvas = canvas;
}

void DrawIcon::ShowIcon() {
    if (AutoScaleFrame && mCanvas && mPicture) {
        mCanvas->SetWidth(mPicture->Width());
        mCanvas->SetHeight(mPicture->Height());
    }
    if (AutoscaleImage) return;
    // Runs after the AutoScaleFrame step, so the cut size wins when both are set.
    if (cut && mCanvas) {
        // Outside values may be negative: a canvas never gets a negative size.
        mCanvas->SetWidth(std::max(0, cut_width));
        mCanvas->SetHeight(std::max(0, cut_heigth));
    }
    if (mCanvas && mPicture) {
        mCanvas->SetBackdrop(mPicture);
        mCanvas->Refresh();
    }
}
