# Prints [Container] KEY of an INI file (run with -v key=NAME), read as the editor reads it: section
# and key names without regard to case, ";" lines are comments, the value trimmed and stripped of one
# pair of matching quotes; the first KEY of the section counts. With -v length_only=1 it prints only
# the value's length in bytes (run with LC_ALL=C), so that a secret is never shown. Prints nothing when
# there is none.
function trim(text) {
  gsub(/^[ \t\r\v\f]+|[ \t\r\v\f]+$/, "", text)
  return text
}
NR == 1 { sub(/^\357\273\277/, "") }
{ line = trim($0) }
line == "" || substr(line, 1, 1) == ";" { next }
substr(line, 1, 1) == "[" {
  for (end = length(line); end > 0 && substr(line, end, 1) != "]"; end--) {}
  if (end > 0)
    section = tolower(trim(substr(line, 2, end - 2)))
  next
}
section == "container" {
  equals = index(line, "=")
  if (tolower(trim(equals ? substr(line, 1, equals - 1) : line)) != tolower(key))
    next
  value = equals ? trim(substr(line, equals + 1)) : ""
  quote = substr(value, 1, 1)
  if (length(value) >= 2 && (quote == "\"" || quote == "'") && substr(value, length(value), 1) == quote)
    value = substr(value, 2, length(value) - 2)
  print length_only ? length(value) : value
  exit
}
