#!/usr/bin/env bash
# Writes every sound cue of the client as a WAV file (16-bit PCM, 44.1 kHz, mono) into OUTDIR.
#
#   make-sounds.sh OUTDIR    generate all cues (needs espeak-ng and sox)
#   make-sounds.sh --list    print the file names it writes, one a line
#
# Spoken cues come from espeak-ng; clicks, chips, wheels, drums and jingles are synthesised
# with sox. sox runs in repeatable mode, so the same tools always give the same files.
set -euo pipefail

RATE=44100
VOICE="en-gb-x-rp+m3"

SPOKEN_NUMBERS=()
for n in $(seq 0 36); do SPOKEN_NUMBERS+=("callout-$n.wav"); done
SPOKEN_NUMBERS+=("callout-00.wav")

SYNTH_FILES=(
    coin-select.wav countdown-tick.wav bet-chip.wav
    number-wheel-spin.wav number-wheel-stop.wav number-wheel-win.wav number-wheel-lose.wav
    number-wheel-taken.wav game-exit.wav
    table-click.wav chip-removed.wav clear-chips.wav
    roulette-spin.wav table-spin.wav table-stop.wav spin-stop.wav
    table-win.wav table-taken.wav
    tray-click.wav window-select.wav chip-drop.wav chip-lift.wav
    drum-roll.wav wheel-cling.wav big-win.wav small-win.wav
)
SPOKEN_PHRASES=(
    "callout-red.wav:Red"
    "callout-black.wav:Black"
    "no-more-bets.wav:No more bets"
    "time-call.wav:Fifty seconds left"
    "roulette-win.wav:You win"
    "place-your-bets.wav:Place your bets"
    "no-more-chips.wav:No more chips"
)

allFiles() {
    printf '%s\n' "${SPOKEN_NUMBERS[@]}" "${SYNTH_FILES[@]}"
    local entry
    for entry in "${SPOKEN_PHRASES[@]}"; do printf '%s\n' "${entry%%:*}"; done
}

if [[ $# -ne 1 ]]; then
    echo "usage: $0 OUTDIR | --list" >&2
    exit 2
fi
if [[ $1 == --list ]]; then
    allFiles
    exit 0
fi

# The build passes the tools it found; run by hand, they come from PATH.
SOX=${SOX:-sox}
ESPEAK_NG=${ESPEAK_NG:-espeak-ng}
for tool in "$ESPEAK_NG" "$SOX"; do
    if ! command -v "$tool" >/dev/null; then
        echo "make-sounds.sh: '$tool' is required (apt-get install espeak-ng sox)" >&2
        exit 1
    fi
done

OUT=$1
mkdir -p "$OUT"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# Every sox call: repeatable noise, only real failures reported.
sx() { "$SOX" -R -V1 "$@"; }
# A new mono 44.1 kHz file from synthesis: gen FILE EFFECTS...
gen() { local f=$1; shift; sx -n -r $RATE -c 1 -b 16 "$f" "$@"; }
# Final step for every cue: one format, peak level LEVEL dBFS.
finish() { sx "$1" -r $RATE -c 1 -b 16 -e signed-integer "$OUT/$2" norm "$3"; }

# Mixes parts placed at offsets: mixAt OUT FILE@SECONDS ...
mixAt() {
    local out=$1; shift
    local args=() i=0 part file at
    for part in "$@"; do
        file=${part%@*}; at=${part##*@}
        sx "$file" "$T/mix$i.wav" pad "$at"
        args+=(-v 0.6 "$T/mix$i.wav")
        i=$((i + 1))
    done
    if [[ $i -eq 1 ]]; then
        cp "$T/mix0.wav" "$out"
    else
        sx -m "${args[@]}" "$out"
    fi
}

# Repeats one short sound at growing intervals: ticks OUT SOUND FIRST LAST TOTAL
# The gap grows geometrically from FIRST to LAST seconds over TOTAL seconds, like a wheel
# running down.
ticks() {
    local out=$1 sound=$2 first=$3 last=$4 total=$5
    local len parts=() i=0 gap
    len=$("$SOX" --info -D "$sound")
    while read -r gap; do
        sx "$sound" "$T/tick$i.wav" pad 0 "$gap"
        parts+=("$T/tick$i.wav")
        i=$((i + 1))
    done < <(awk -v a="$first" -v b="$last" -v t="$total" -v l="$len" 'BEGIN {
        n = 0; s = 0; g = a
        # As many steps as a geometric run from a to b takes to fill t.
        k = exp(log(b / a) / (t * log(b / a) / (b - a)))
        while (s + g <= t) { gap = g - l; if (gap < 0) gap = 0; printf "%.4f\n", gap; s += g; g *= k; if (g > b) g = b }
    }')
    sx "${parts[@]}" "$out"
}

# --- building blocks -------------------------------------------------------------------------

# A clay chip landing: a short band of noise with a faint ring at FREQ.
clack() {
    local out=$1 freq=$2 len=${3:-0.05}
    gen "$T/cn.wav" synth "$len" whitenoise band "$freq" 1400 fade l 0.001 "$len" "$len"
    gen "$T/cp.wav" synth "$len" sine "$freq" fade l 0.001 "$len" "$len" gain -10
    sx -m "$T/cn.wav" "$T/cp.wav" "$out"
}

# A plucked note with a soft tail: note OUT FREQ SECONDS
note() { gen "$1" synth "$3" pluck "$2" fade l 0.005 "$3" "$(awk -v d="$3" 'BEGIN{print d*0.8}')"; }

# A bell-like note: a sine and its bright partials, decaying.
bell() {
    local out=$1 freq=$2 len=$3
    gen "$T/b1.wav" synth "$len" sine "$freq" fade l 0.002 "$len" "$len"
    gen "$T/b2.wav" synth "$len" sine "$(awk -v f="$freq" 'BEGIN{print f*2.76}')" fade l 0.002 "$len" "$len" gain -9
    gen "$T/b3.wav" synth "$len" sine "$(awk -v f="$freq" 'BEGIN{print f*5.4}')" fade l 0.002 "$(awk -v d="$len" 'BEGIN{print d/2}')" 0 gain -15
    sx -m "$T/b1.wav" "$T/b2.wav" "$T/b3.wav" "$out"
}

# A soft wooden thump with a click on top, for a wheel coming to rest.
thump() {
    local out=$1 freq=$2
    gen "$T/th1.wav" synth 0.35 sine "$freq" fade l 0.002 0.35 0.34
    gen "$T/th2.wav" synth 0.03 whitenoise band 1800 900 fade l 0.001 0.03 0.029
    sx -m "$T/th1.wav" "$T/th2.wav" "$out"
}

# Notes at fixed steps, each ringing on under the next: arpeggio OUT KIND STEP LEN FREQ...
arpeggio() {
    local out=$1 kind=$2 step=$3 len=$4; shift 4
    local parts=() i=0 freq
    for freq in "$@"; do
        "$kind" "$T/arp$i.wav" "$freq" "$len"
        parts+=("$T/arp$i.wav@$(awk -v s="$step" -v i="$i" 'BEGIN{print s*i}')")
        i=$((i + 1))
    done
    mixAt "$T/arp.wav" "${parts[@]}"
    # Separate runs: sox miscounts the length when fade follows reverb in one chain.
    sx "$T/arp.wav" "$T/arp-room.wav" reverb 25 50 60
    sx "$T/arp-room.wav" "$out" fade 0 0 0.15
}

# --- clicks and chips --------------------------------------------------------------------------

gen "$T/click.wav" synth 0.025 sine 2400 fade l 0.001 0.025 0.024
finish "$T/click.wav" table-click.wav -6

gen "$T/tick.wav" synth 0.04 sine 1500 fade l 0.001 0.04 0.039
gen "$T/tickn.wav" synth 0.015 whitenoise highpass 3000 fade l 0.001 0.015 0.014
mixAt "$T/tick-full.wav" "$T/tick.wav@0" "$T/tickn.wav@0"
finish "$T/tick-full.wav" countdown-tick.wav -5

clack "$T/chipa.wav" 3300
clack "$T/chipb.wav" 2900 0.04
mixAt "$T/chip.wav" "$T/chipa.wav@0" "$T/chipb.wav@0.035"
finish "$T/chip.wav" bet-chip.wav -4

clack "$T/drop1.wav" 3600
clack "$T/drop2.wav" 3100 0.04
clack "$T/drop3.wav" 3400 0.03
mixAt "$T/drop.wav" "$T/drop1.wav@0" "$T/drop2.wav@0.05" "$T/drop3.wav@0.085"
finish "$T/drop.wav" chip-drop.wav -4

clack "$T/lift.wav" 4200 0.035
gen "$T/swish.wav" synth 0.12 pinknoise highpass 2000 fade q 0.06 0.12 0.06 gain -12
mixAt "$T/lift-full.wav" "$T/swish.wav@0" "$T/lift.wav@0.07"
finish "$T/lift-full.wav" chip-lift.wav -6
clack "$T/removed.wav" 3900 0.04
mixAt "$T/removed-full.wav" "$T/swish.wav@0" "$T/removed.wav@0.06"
finish "$T/removed-full.wav" chip-removed.wav -6

# A sweep of chips gathered across the felt.
gen "$T/sweep.wav" synth 0.45 pinknoise bandpass 2500 2000 fade q 0.1 0.45 0.25 gain -8
parts=("$T/sweep.wav@0")
for i in 0 1 2 3 4 5; do
    clack "$T/sw$i.wav" $((2800 + i * 150)) 0.035
    parts+=("$T/sw$i.wav@$(awk -v i=$i 'BEGIN{print 0.05 + i*0.055}')")
done
mixAt "$T/clear.wav" "${parts[@]}"
finish "$T/clear.wav" clear-chips.wav -4

note "$T/coin.wav" 1568 0.12
clack "$T/coinc.wav" 3800 0.03
mixAt "$T/coin-full.wav" "$T/coinc.wav@0" "$T/coin.wav@0"
finish "$T/coin-full.wav" coin-select.wav -5

note "$T/tray.wav" 1760 0.1
clack "$T/trayc.wav" 4100 0.03
mixAt "$T/tray-full.wav" "$T/trayc.wav@0" "$T/tray.wav@0"
finish "$T/tray-full.wav" tray-click.wav -5

arpeggio "$T/window.wav" note 0.05 0.12 988 1319
finish "$T/window.wav" window-select.wav -6

# --- wheels and drums --------------------------------------------------------------------------

# Number wheel: pegs ticking past the pointer, slowing over four seconds, over a soft whirr.
clack "$T/peg.wav" 2600 0.02
ticks "$T/pegs.wav" "$T/peg.wav" 0.04 0.3 4.2
gen "$T/whirr.wav" synth 4.2 brownnoise lowpass 500 fade q 0.3 4.2 1.5 gain -14
mixAt "$T/wheel.wav" "$T/pegs.wav@0" "$T/whirr.wav@0"
finish "$T/wheel.wav" number-wheel-spin.wav -4

# Roulette: the ball rolling round the rim for most of the spin, then bouncing over the
# frets as it slows. Long enough to cover the longest spin.
roulette() {
    local out=$1 len=$2 trem=$3
    local bounceAt
    bounceAt=$(awk -v l="$len" 'BEGIN{print l - 3}')
    gen "$T/roll.wav" synth "$len" brownnoise lowpass 1200 tremolo "$trem" 35 fade q 0.5 "$len" 2.5
    gen "$T/rumble.wav" synth "$len" sine 70-45 fade q 0.5 "$len" 2 gain -8
    clack "$T/fret.wav" 3000 0.03
    ticks "$T/frets.wav" "$T/fret.wav" 0.07 0.45 2.8
    mixAt "$out" "$T/roll.wav@0" "$T/rumble.wav@0" "$T/frets.wav@$bounceAt"
}
roulette "$T/rspin.wav" 9 7
finish "$T/rspin.wav" roulette-spin.wav -5
roulette "$T/tspin.wav" 9 5.5
finish "$T/tspin.wav" table-spin.wav -5

# Three wheels spinning: a two-second snare roll that loops without a seam (no fades at the
# joints, constant level).
# 32 hits of 2757 samples (a hair over 1/16 s), cut to exactly two seconds. Lengths in
# seconds: sox's synth counts "s" lengths at its own rate, not the output's.
gen "$T/snare1.wav" synth 0.062517 whitenoise bandpass 2500 3000 fade l 0 0.062517 0.0612
gen "$T/snare2.wav" synth 0.062517 sine 190 fade l 0 0.062517 0.0612 gain -6
sx -m "$T/snare1.wav" "$T/snare2.wav" "$T/hit.wav"
sx "$T/hit.wav" "$T/hit-soft.wav" gain -3
parts=()
for i in $(seq 0 15); do parts+=("$T/hit.wav" "$T/hit-soft.wav"); done
sx "${parts[@]}" "$T/roll-drum.wav" trim 0 $((2 * RATE))s
finish "$T/roll-drum.wav" drum-roll.wav -6

# --- stops -------------------------------------------------------------------------------------

thump "$T/nstop.wav" 150
finish "$T/nstop.wav" number-wheel-stop.wav -3

# The ball dropping into its pocket: a few bounces, then it settles.
pocket() {
    local out=$1 freq=$2
    clack "$T/p1.wav" "$freq" 0.05
    clack "$T/p2.wav" "$((freq - 200))" 0.04
    clack "$T/p3.wav" "$((freq - 350))" 0.03
    sx "$T/p2.wav" "$T/p2s.wav" gain -4
    sx "$T/p3.wav" "$T/p3s.wav" gain -9
    thump "$T/pth.wav" 120
    mixAt "$out" "$T/p1.wav@0" "$T/p2s.wav@0.12" "$T/p3s.wav@0.2" "$T/pth.wav@0.24"
}
pocket "$T/tstop.wav" 3200
finish "$T/tstop.wav" table-stop.wav -3
pocket "$T/sstop.wav" 3500
finish "$T/sstop.wav" spin-stop.wav -3

bell "$T/cling0.wav" 1320 0.6
sx "$T/cling0.wav" "$T/cling.wav" reverb 20 50 50
finish "$T/cling.wav" wheel-cling.wav -4

# --- jingles -----------------------------------------------------------------------------------

C5=523.25; E5=659.25; G5=783.99; C6=1046.5; E6=1318.5; G6=1568; C7=2093
G4=392; E4=329.63; C4=261.63; A5=880; D6=1174.7

arpeggio "$T/nwin.wav" bell 0.11 0.7 $C5 $E5 $G5 $C6
finish "$T/nwin.wav" number-wheel-win.wav -3

arpeggio "$T/nlose.wav" note 0.22 0.5 $G4 $E4 $C4
finish "$T/nlose.wav" number-wheel-lose.wav -6

# Booked win: the "ka-ching" of a till.
till() {
    local out=$1
    clack "$T/k.wav" 3000 0.04
    bell "$T/ch1.wav" $E6 0.5
    bell "$T/ch2.wav" $C7 0.7
    mixAt "$out" "$T/k.wav@0" "$T/ch1.wav@0.04" "$T/ch2.wav@0.12"
}
till "$T/ntaken.wav"
finish "$T/ntaken.wav" number-wheel-taken.wav -3
till "$T/ttaken.wav"
sx "$T/ttaken.wav" "$T/ttaken2.wav" pitch -200
finish "$T/ttaken2.wav" table-taken.wav -3

arpeggio "$T/exit.wav" note 0.08 0.25 $G5 $E5 $C5
finish "$T/exit.wav" game-exit.wav -6

arpeggio "$T/twin.wav" bell 0.1 0.8 $G5 $C6 $E6 $G6
finish "$T/twin.wav" table-win.wav -3

arpeggio "$T/swin.wav" bell 0.09 0.6 $C6 $E6 $G6
finish "$T/swin.wav" small-win.wav -3

# Big win: a fanfare over a shower of coins.
arpeggio "$T/fanfare.wav" bell 0.12 0.9 $C5 $E5 $G5 $C6 $E6 $G6 $C7
parts=("$T/fanfare.wav@0")
for i in $(seq 0 17); do
    freq=$((3000 + (i * 733) % 1700))
    bell "$T/coin$i.wav" "$freq" 0.25
    parts+=("$T/coin$i.wav@$(awk -v i="$i" 'BEGIN{print 0.3 + i*0.085 + (i%3)*0.02}')")
done
mixAt "$T/big.wav" "${parts[@]}"
finish "$T/big.wav" big-win.wav -2

# --- spoken ------------------------------------------------------------------------------------

# Trims the voice's leading and trailing silence so a call-out lands on its moment.
# speak OUT TEXT WORDS_PER_MINUTE TEMPO
speak() {
    local out=$1 text=$2 wpm=$3 tempo=$4
    "$ESPEAK_NG" -v "$VOICE" -s "$wpm" -p 38 -w "$T/voice.wav" "$text"
    sx "$T/voice.wav" "$T/voice2.wav" rate $RATE silence 1 0.01 -40d reverse silence 1 0.01 -40d \
        fade q 0.03 reverse fade q 0.005 tempo -s "$tempo" pad 0.01 0.03
    finish "$T/voice2.wav" "$out" -2
}

# The number is called quickly, croupier-like: its colour follows 600 ms after it starts.
for n in $(seq 0 36); do speak "callout-$n.wav" "$n" 170 1.3; done
speak callout-00.wav "Double zero" 170 1.3
for entry in "${SPOKEN_PHRASES[@]}"; do speak "${entry%%:*}" "${entry#*:}" 150 1.0; done

# A cue the client cannot open must fail the build here, not go silent at run time.
missing=0
while read -r f; do
    if [[ ! -s "$OUT/$f" ]]; then
        echo "make-sounds.sh: $OUT/$f was not written" >&2
        missing=1
    fi
done < <(allFiles)
exit $missing
