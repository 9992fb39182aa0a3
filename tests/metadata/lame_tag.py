#!/usr/bin/python3
"""Prints what an independent parser (mutagen) reads from an MP3's Xing/Info
tag: quality indicator, lowpass in units of 100 Hz and the source-rate code,
or "none" when the first frame has no tag."""
import io
import sys

from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.mp3._util import XingHeader, XingHeaderError

data = open(sys.argv[1], "rb").read()
start = 0
try:
    start = ID3(sys.argv[1]).size
except ID3NoHeaderError:
    pass
for at in (data.find(b"Xing", start, start + 80), data.find(b"Info", start, start + 80)):
    if at < 0:
        continue
    try:
        xing = XingHeader(io.BytesIO(data[at:]))
    except XingHeaderError:
        continue
    lame = xing.lame_header
    print(xing.vbr_scale, lame.lowpass_filter // 100 if lame else 0,
          lame.source_sample_frequency_enum if lame else -1)
    sys.exit(0)
print("none")
