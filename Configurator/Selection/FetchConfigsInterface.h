#pragma once
// Told once when the operator-list loader has read the whole database.
class FetchConfigsInterface {
  public:
    virtual ~FetchConfigsInterface() = default;
    virtual void endOfConfigsRead() = 0;
};
