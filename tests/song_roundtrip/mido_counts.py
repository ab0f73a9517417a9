"""Prints what mido finds in MIDI files that a round trip must keep:

    FILE <path>
    ERROR <message>            mido rejects the file
    NOTES <count>              note-ons with a velocity
    LYRICS <count>             lyric events with text
    COPYRIGHT <hex text>       one line per copyright notice
    TEXT <track> <hex text>    one line per text event, track after track
"""
import sys

import mido


def counts(path):
    print("FILE", path)
    try:
        mid = mido.MidiFile(path)
    except Exception as e:  # every rejection counts
        print("ERROR", type(e).__name__, str(e).replace("\n", " "))
        return
    notes = lyrics = 0
    for index, track in enumerate(mid.tracks):
        for msg in track:
            if msg.type == "note_on" and msg.velocity > 0:
                notes += 1
            elif msg.type == "lyrics" and msg.text:
                lyrics += 1
            elif msg.type == "copyright":
                print("COPYRIGHT", msg.text.encode("latin-1", "replace").hex())
            elif msg.type == "text":
                print("TEXT", index, msg.text.encode("latin-1", "replace").hex())
    print("NOTES", notes)
    print("LYRICS", lyrics)


# Meta texts are read as Latin-1 (mido's default), byte for byte.
for name in sys.argv[1:]:
    counts(name)
