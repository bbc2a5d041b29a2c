#include "DrawBox.h"

#include "RuntimeExceptions.h"
#include "StaticText.h"

void DrawBox::ShowBox() {
    if (!myBox) throw rb::NilObjectException(QStringLiteral("DrawBox"));
    myBox->SetTop(iY);
    myBox->SetLeft(iX);
    // Sizes from distributor data may be negative: the label keeps a size of at least 0.
    myBox->SetWidth(iWidth);
    myBox->SetHeight(iHeight);
    myBox->SetText(text);
    myBox->Refresh();
}
