# Writes a 4 MiB stand-in for a lesson video, so the demo's content update has a visible download.
string(REPEAT "quorvel demo lesson media 山水\n" 131072 content)
file(WRITE ${OUT} "${content}")
