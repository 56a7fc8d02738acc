#!/usr/bin/env python3
"""Reference for the guide reader: Python's streaming ElementTree reading an XMLTV
file into (channel, start, stop, title, description) tuples."""
import sys
import xml.etree.ElementTree as ET

programmes = []
for event, element in ET.iterparse(sys.argv[1], events=("end",)):
    if element.tag == "programme":
        programmes.append((element.get("channel"), element.get("start"), element.get("stop"),
                           element.findtext("title"), element.findtext("desc")))
        element.clear()
    elif element.tag == "channel":
        element.clear()
print(len(programmes))
