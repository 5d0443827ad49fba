#!/usr/bin/env bash
# Regenerates the seed corpus of the reader fuzz targets: small real files made
# with sox, ffmpeg and lame, cut to a few kilobytes, plus hand-built headers and
# combinations tree files.
# Run from anywhere; writes tests/core/media/fuzz/corpus/<reader>/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$corpus"
mkdir -p "$corpus"/{id3,mpeg,wav,ogg,wma,combinations}

tone() { sox -n -q -r "$2" -c "$3" "${@:5}" "$work/$1" synth "$4" sine 440; }
ff() { ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=$2:duration=$3" -ac "$4" "${@:5}" "$work/$1"; }
keep() { head -c "$3" "$work/$1" > "$corpus/$2"; }

# MP3: CBR, VBR with Xing, without Xing (-t), mono, 48 kHz, MPEG-2 and 2.5, tagged.
tone src.wav 44100 2 0.5
tone mono.wav 44100 1 0.5
tone low.wav 8000 1 0.5
tone mid.wav 22050 2 0.5
tone hi.wav 48000 2 0.5
lame --quiet -b 128 "$work/src.wav" "$work/cbr.mp3"
lame --quiet -V 4 "$work/src.wav" "$work/vbr.mp3"
lame --quiet -V 4 -t "$work/src.wav" "$work/vbr_noxing.mp3"
lame --quiet -b 32 -m m "$work/mono.wav" "$work/mono.mp3"
lame --quiet -V 6 -m m "$work/mono.wav" "$work/mono_vbr.mp3"
lame --quiet -b 8 "$work/low.wav" "$work/mpeg25.mp3"
lame --quiet -b 64 "$work/mid.wav" "$work/mpeg2.mp3"
lame --quiet -b 160 "$work/hi.wav" "$work/hi.mp3"
lame --quiet -b 128 --tt "Title" --ta "Artist" --tl "Album" --ty 1999 --tn 3/12 --tg Rock --tc "Note" \
  --add-id3v2 "$work/src.wav" "$work/tagged.mp3"
ff v23.mp3 44100 0.3 2 -c:a libmp3lame -b:a 96k -id3v2_version 3 -metadata title="Tïtle" -metadata artist="Artíst" \
  -metadata album="Albüm" -metadata track=4/9 -metadata genre="(17)Rock" -metadata comment="Cömment"
ff v24.mp3 44100 0.3 2 -c:a libmp3lame -b:a 96k -id3v2_version 4 -metadata title="Tïtle" -metadata date=2001 \
  -metadata composer="Compöser"
ff mp2.mp2 44100 0.3 2 -c:a mp2 -b:a 128k
cp "$work/mp2.mp2" "$work/mp2.mp3"
for f in cbr vbr vbr_noxing mono mono_vbr mpeg25 mpeg2 hi tagged v23 v24 mp2; do
  keep "$f.mp3" "mpeg/$f.mp3" 6000
done
head -c 1500 "$work/vbr.mp3" > "$corpus/mpeg/vbr_short.mp3"
keep tagged.mp3 id3/tagged_head.bin 1024
tail -c 128 "$work/tagged.mp3" > "$corpus/id3/v1_tail.bin"
keep v23.mp3 id3/v23_head.bin 1024
keep v24.mp3 id3/v24_head.bin 1024

# WAV: PCM, mono, 48 kHz, ADPCM with fact, float, with a LIST chunk.
tone pcm.wav 44100 2 0.05
tone mono8.wav 8000 1 0.05 -b 8
tone w48.wav 48000 2 0.05
sox -q "$work/pcm.wav" -e ms-adpcm "$work/adpcm.wav"
sox -q "$work/pcm.wav" -e floating-point "$work/float.wav"
ff list.wav 44100 0.05 2 -metadata title=Song -metadata artist=Band
for f in pcm mono8 w48 adpcm float list; do keep "$f.wav" "wav/$f.wav" 2000; done

# Ogg Vorbis: plain, 96 kHz, mono, with comments, with an ID3v2 tag in front.
ff plain.ogg 44100 0.1 2 -c:a libvorbis -q:a 0
ff hi.ogg 96000 0.1 2 -c:a libvorbis
ff mono.ogg 22050 0.1 1 -c:a libvorbis -metadata title=Tïtle -metadata ARTIST=Band -metadata Performer=Other
sox -q "$work/pcm.wav" "$work/sox.ogg"
for f in plain hi mono sox; do keep "$f.ogg" "ogg/$f.ogg" 8000; done
python3 - "$work/plain.ogg" "$corpus/ogg/id3_front.ogg" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()[:8000]
body = b'\0' * 256
tag = b'ID3\x03\0\0' + bytes([0, 0, 2, 0]) + body
open(sys.argv[2], 'wb').write(tag + data)
PY

# WMA: plain, mono, tagged, in packets of one block each.
ff plain.wma 44100 0.2 2 -c:a wmav2 -b:a 64k
ff mono.wma 22050 0.2 1 -c:a wmav1 -b:a 32k
ff tagged.wma 44100 0.2 2 -c:a wmav2 -b:a 64k -metadata title=Title -metadata artist=Artist -metadata album=Album \
  -metadata genre=Jazz -metadata date=2004 -metadata comment=Note -metadata track=7
ff packets.wma 44100 0.2 2 -c:a wmav2 -b:a 128k -packet_size 800
for f in plain mono tagged; do keep "$f.wma" "wma/$f.wma" 6000; done
keep packets.wma wma/blocks.wma 6000

# Hand-built small cases for every reader.
python3 "$here/make_small_cases.py" "$corpus"
