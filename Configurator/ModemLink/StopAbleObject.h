#pragma once
// Something a timer can stop.
class StopAbleObject {
  public:
    virtual ~StopAbleObject() = default;
    virtual void stopNow() = 0;
};
