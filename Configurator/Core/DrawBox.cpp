#include "DrawBox.h"

#include "RuntimeExceptions.h"
#include "StaticText.h"

#include <algorithm>

void DrawBox::ShowBox() {
    if (!myBox) throw rb::NilObjectException(QStringLiteral("DrawBox"));
    myBox->SetTop(iY);
    myBox->SetLeft(iX);
    // Outside values may be negative: a label never gets a negative size.
    myBox->SetWidth(std::max(0, iWidth));
    myBox->SetHeight(std::max(0, iHeight));
    myBox->SetText(text);
    myBox->Refresh();
}
