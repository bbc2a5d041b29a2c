#pragma once
// The question after a failed manual operator selection: try again, automatic selection,
// or abort.
#include <cstdint>

namespace FensterTrySetOpsOrAutomaticOrCancel {

// The user's last answer: 2 try again, 3 automatic, 1 abort.
inline int32_t nResult = 1;
// Asks modally and keeps the answer in nResult.
void ShowModal();

}  // namespace FensterTrySetOpsOrAutomaticOrCancel
