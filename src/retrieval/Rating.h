#pragma once

#include <QString>
#include <functional>

class Downloader;

// A registered user's score (1 to 10) for the subtitle downloaded with the id subId, sent with
// SubtitlesVote inside a log-in of its own; the service's answer is shown. askAccount shows the
// log-in dialog and is true when it was closed with OK.
void voteForSubtitle(Downloader &road, const QString &subId, int score,
                     const std::function<bool()> &askAccount);
