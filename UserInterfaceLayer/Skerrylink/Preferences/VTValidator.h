#pragma once
// Checks what is typed into a preferences field and remembers the last text it accepted, so a
// refused text can be put back.
#include <QString>

class VTValidator {
  public:
    virtual ~VTValidator() = default;
    // The base accepts every text.
    virtual bool validateValue(const QString& text);
    const QString& revert() const { return lastValidValue; }

  protected:
    QString lastValidValue;
};

// Accepts one whole integer above 0, white space around it allowed.
class VTSKLPrefsNumberValidator : public VTValidator {
  public:
    bool validateValue(const QString& text) override;
};
