#pragma once
// The responder in use for one kind of question: the screen's own unless a test (or an
// unattended run) has installed another. `Installation` installs one for its lifetime.
template <class Responder, class Screen>
class ResponderSlot {
  public:
    static Responder& current() {
        static Screen screen;
        return installed_ ? *installed_ : screen;
    }
    static void install(Responder* responder) { installed_ = responder; }
    static Responder* installed() { return installed_; }

    class Installation {
      public:
        explicit Installation(Responder* responder) : previous_(installed_) { installed_ = responder; }
        ~Installation() { installed_ = previous_; }
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

      private:
        Responder* previous_;
    };

  private:
    static inline Responder* installed_ = nullptr;
};
