/*
 * Keeps the player from playing while a pause lives, and locates a link that is not a TMidiPlayer
 * when the pause ends.
 */
#include "playback/EditPause.h"

#include "playback/MidiPlayer.h"

namespace lv {

TEditPause::TEditPause(TMidiPlayer* player) : Player(player) {
    if (Player) Playing = Player->BeginEditPause(PausedAt);
    Resume = Playing;
    Target = PausedAt;
}

TEditPause::TEditPause(TPlayerLink* link) : TEditPause(dynamic_cast<TMidiPlayer*>(link)) {
    // The delegated constructor already set Player when the cast succeeded.
    if (Player || !link) return;
    Link = link;
    PausedAt = Target = Link->PositionMs();
}

TEditPause::~TEditPause() {
    if (Player)
        Player->EndEditPause(Target, Resume);
    else if (Link)
        Link->Locate(Target);
}

} // namespace lv
