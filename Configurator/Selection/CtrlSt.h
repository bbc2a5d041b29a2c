#pragma once
// A controller driven by a table of transitions: for each state the events it accepts
// and the state each leads to. A subclass builds the table and the start state.
#include <cstdint>
#include <map>

class CtrlSt {
  public:
    virtual ~CtrlSt() = default;
    // Performs the event's transition, when the current state lists it; the state afterwards.
    virtual int32_t iEvent(int32_t event);
    int32_t getState() const { return myState; }

  protected:
    int32_t myState = 0;
    std::map<int32_t, std::map<int32_t, int32_t>> TableTransition;
};
