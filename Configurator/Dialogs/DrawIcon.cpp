/*
 * Puts a picture on a canvas and can resize the canvas first. ShowIcon drives the other methods in
 * a fixed order, frame before cut, so the cut size wins when both switches are on.
 */
#include "DrawIcon.h"

#include "Canvas.h"
#include "ModulUtils.h"
#include "Picture.h"

DrawIcon::DrawIcon(const QString& fileName, rb::Canvas* canvas) {
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(fileName);
    // Returning here leaves both members null, so a later ShowIcon does nothing.
    if (file.IsNil()) return;
    mypicture = rb::Picture::Open(file.POSIXPath());
    mycavas = canvas;
}

DrawIcon::DrawIcon(std::shared_ptr<rb::Picture> picture, rb::Canvas* canvas)
    : mypicture(std::move(picture)), mycavas(canvas) {}

void DrawIcon::scaleframe() {
    if (!AutoScaleFrame || !mycavas || !mypicture) return;
    mycavas->SetWidth(mypicture->Width());
    mycavas->SetHeight(mypicture->Height());
}

void DrawIcon::scaleImage() {}

// Sizes from distributor data may be negative: the canvas keeps a size of at least 0.
void DrawIcon::cutimage() {
    if (!cut || !mycavas) return;
    mycavas->SetWidth(cut_width);
    mycavas->SetHeight(cut_heigth);
}

void DrawIcon::ShowIcon() {
    if (AutoScaleFrame) scaleframe();
    if (AutoscaleImage) scaleImage();
    if (cut) cutimage();
    // Without a picture the backdrop stays as it was, though a cut may already have resized the
    // canvas.
    if (mycavas && mypicture) {
        mycavas->SetBackdrop(mypicture);
        mycavas->Refresh();
    }
}
