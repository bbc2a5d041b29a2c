#pragma once
// Something a timer drives with one periodic call.
class ActionObject {
  public:
    virtual ~ActionObject() = default;
    virtual void action() = 0;
};
