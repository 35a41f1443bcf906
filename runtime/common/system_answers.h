// SystemAnswers: the system's own open dialog answered as a person would, for scripts:
// choose one of its options, or dismiss it.
#pragma once

namespace runtime {

class SystemAnswers {
 public:
  enum class Answer { Done, NoDialog, NoSuchOption, NotCancelable };
  virtual ~SystemAnswers() = default;
  // The topmost open dialog's option at `position` (1-based) is chosen.
  virtual Answer choose(int position) = 0;
  virtual Answer cancel() = 0;
};

}  // namespace runtime
