#pragma once
// Which interfaces get a session: a chain of filters, each refusing or passing the interface
// on. The factory's chain takes active interfaces that are not Ethernet ("en...").
#include <memory>

class VTIfNet;

class VTIfFilter {
  public:
    explicit VTIfFilter(std::unique_ptr<VTIfFilter> next = nullptr) : next_(std::move(next)) {}
    VTIfFilter(const VTIfFilter&) = delete;
    VTIfFilter& operator=(const VTIfFilter&) = delete;
    virtual ~VTIfFilter() = default;
    // True: the interface gets a session.
    virtual bool filter(VTIfNet* net) = 0;

  protected:
    bool passOn(VTIfNet* net) { return next_ ? next_->filter(net) : true; }

  private:
    std::unique_ptr<VTIfFilter> next_;
};

class VTIfActiveFilter : public VTIfFilter {
  public:
    using VTIfFilter::VTIfFilter;
    bool filter(VTIfNet* net) override;
};

class VTIfEthernetFilter : public VTIfFilter {
  public:
    using VTIfFilter::VTIfFilter;
    bool filter(VTIfNet* net) override;
};

class VTIfPreferencesFilter : public VTIfFilter {
  public:
    bool filter(VTIfNet* net) override { return passOn(net); }
};

class VTIfFilterFactory {
  public:
    VTIfFilterFactory();
    VTIfFilterFactory(const VTIfFilterFactory&) = delete;
    VTIfFilterFactory& operator=(const VTIfFilterFactory&) = delete;
    // A new factory with its own chain on every call.
    static std::unique_ptr<VTIfFilterFactory> getInstance() { return std::make_unique<VTIfFilterFactory>(); }
    VTIfFilter* getFilter() const { return head_.get(); }

  private:
    std::unique_ptr<VTIfFilter> head_;
};
