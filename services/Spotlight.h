#pragma once
// Who has the player's eye. While a panel, a celebration or a short show of the game's holds the spotlight,
// the kit's own interruptions (the ad break's countdown, the store's rating prompt) wait for it, so none of
// them draws over a panel or cuts a reward moment short.
namespace kit {

class Spotlight {
  public:
    // One claim on the spotlight. It is released by Release, by a move over it, or with its owner.
    class Hold {
      public:
        Hold() = default;
        ~Hold() { Release(); }
        Hold(Hold&& other) noexcept : held_(other.held_) { other.held_ = false; }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        void Take();     // a second Take of a held claim changes nothing
        void Release();  // nothing when not held
        bool held() const { return held_; }

      private:
        bool held_ = false;
    };

    // No claim is held: an interruption may show now.
    static bool Free() { return holders_ == 0; }
    static int holders() { return holders_; }

  private:
    static inline int holders_ = 0;
};

}  // namespace kit
