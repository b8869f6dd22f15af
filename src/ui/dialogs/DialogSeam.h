#pragma once
// The one shape of the seams around the program's modal dialogs: a queue of answers a test gives in
// advance, and a record of every time a dialog was asked.

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace korvalen {

/// `Answer` is what the dialog returns; `Request` what it showed (caption, text, start name...).
/// A dialog calls Take() before it shows itself and shows itself only when Take() gives nothing.
template <class Answer, class Request> class DialogSeam {
public:
    /// The next dialog asked takes the answer made of `parts` instead of being shown.
    template <class... Parts> void QueueAnswer(Parts&&... parts) {
        answers_.emplace_back(std::forward<Parts>(parts)...);
    }
    /// With `on`, a dialog with nothing queued is not shown: it gives its fallback answer and the
    /// miss is counted, so a test never blocks on a dialog it did not expect.
    void SetNeverShow(bool on) { neverShow_ = on; }

    /// What each dialog asked since the last Reset() or TakeAsked(), oldest first.
    const std::vector<Request>& Asked() const { return asked_; }
    std::vector<Request> TakeAsked() { return std::exchange(asked_, {}); }
    /// The request asked last; an empty one when none was.
    Request LastAsked() const { return asked_.empty() ? Request{} : asked_.back(); }
    /// Answers queued and not yet taken.
    std::size_t PendingAnswers() const { return answers_.size(); }
    /// Dialogs that found nothing queued while never shown.
    int UnansweredCount() const { return unanswered_; }
    /// Forgets the queue, the record and the count; whether dialogs are shown stays.
    void Reset() {
        answers_.clear();
        asked_.clear();
        unanswered_ = 0;
    }

    /// For the dialog: records `request`; returns true when `answer` was set in place of showing the
    /// dialog (the queued answer, or `fallback` while never shown), false when it is to be shown.
    bool Take(Request request, const Answer& fallback, Answer& answer) {
        asked_.push_back(std::move(request));
        if (!answers_.empty()) {
            answer = std::move(answers_.front());
            answers_.pop_front();
            return true;
        }
        if (neverShow_) {
            ++unanswered_;
            answer = fallback;
            return true;
        }
        return false;
    }

private:
    std::deque<Answer> answers_;
    std::vector<Request> asked_;
    bool neverShow_ = false;
    int unanswered_ = 0;
};

} // namespace korvalen
