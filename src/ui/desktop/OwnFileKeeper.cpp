#include "ui/desktop/OwnFileKeeper.h"

#include "document/Tournament.h"

namespace korvalen {

OwnFileKeeper::OwnFileKeeper(Tournament& tournament, int delayMs) : tournament_(tournament) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tournament_.FoldOwnLog(); });
    subscription_ = tournament_.Subscribe([this](TournamentChange) { Changed(); });
}

OwnFileKeeper::~OwnFileKeeper() {
    tournament_.Unsubscribe(subscription_);
}

void OwnFileKeeper::Changed() {
    if (!tournament_.IsOwnFile() || tournament_.IsReadOnly()) {
        // Another file, or one this program only reads: closing the own file folded its log.
        timer_.stop();
        return;
    }
    if (!timer_.isActive()) {
        timer_.start();
    }
}

} // namespace korvalen
