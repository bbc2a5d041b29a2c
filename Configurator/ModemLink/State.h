#pragma once
// One step of the AT step state machine in general: its time-out, the text it collected
// and the hook that receives that text.
#include "StateResultHook.h"

#include <QString>
#include <cstdint>
#include <memory>

class State {
  public:
    State();
    virtual ~State() = default;

    // Hands the collected text to the result hook; false (the base step has no goal).
    virtual bool checkGoal();
    virtual void setConditionRefs() {}
    // "Stateindex " + the index.
    QString getName() const;
    // Meant to be replaced: tells the developer.
    virtual void action();
    // The step becomes current.
    virtual void init();
    int32_t getIndex() const { return mIndex; }
    void setResultHook(std::shared_ptr<StateResultHook> hook) { mStateResultHook = std::move(hook); }

    double mStartTime = 0;
    double mTimeout = 0;  // ms
    int32_t mIndex = 0;
    std::shared_ptr<StateResultHook> mStateResultHook;
    QString mResult;

  protected:
    struct NoStart {};
    // For subclasses that do not read the clock when made.
    explicit State(NoStart) {}
};
