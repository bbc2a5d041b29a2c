#pragma once
// Assertions of the named logger. Their report switch is off as built: a failed assertion
// shows nothing and never stops the configurator.
#include <QString>

namespace RbAssert {

template <class A, class B>
void isNotEqual(const A& a, const B& b);
template <class T>
void isNotNil(const T* value);
void displayViolation(const QString& text);

template <class A, class B>
void isNotEqual(const A& a, const B& b) {
    if (a == b) displayViolation(QStringLiteral("isNotEqual"));
}

template <class T>
void isNotNil(const T* value) {
    if (value == nullptr) displayViolation(QStringLiteral("isNotNil"));
}

}  // namespace RbAssert
