#pragma once
// A link of the chain a session row travels to storage: it owns the rest of the chain and
// carries condition bits. Bit 1: the link does not write the next row it is handed.
#include <cstdint>
#include <memory>

class VTNetIfSessionData;

class VTIfSessionAbstract {
  public:
    static constexpr uint32_t kSkipWrite = 1;

    explicit VTIfSessionAbstract(std::unique_ptr<VTIfSessionAbstract> next = nullptr) : next_(std::move(next)) {}
    virtual ~VTIfSessionAbstract() = default;

    virtual void store(const VTNetIfSessionData& row) = 0;
    uint32_t addCondition(uint32_t bits) {
        conditions_ |= bits;
        return bits;
    }
    uint32_t removeCondition(uint32_t bits) {
        if (conditions_ & bits) conditions_ ^= bits;
        return conditions_;
    }
    uint32_t conditions() const { return conditions_; }

  protected:
    std::unique_ptr<VTIfSessionAbstract> next_;
    uint32_t conditions_ = 0;
};
