#!/usr/bin/python3
"""Checks each line of standard input, one JSON object a line as cfdi33 --json
writes them, against the output schema given as the first argument. Prints
one line per object that does not fit and exits 1 if any did not."""
import json
import sys

import jsonschema


def explained(schema, value):
    """The errors against the branch that the object's kind names, which say
    more than "is not valid under any of the given schemas"."""
    kind = value.get("kind") if isinstance(value, dict) else None
    if kind not in schema["$defs"]:
        return [f"kind {kind!r} is none of the schema's"]
    branch = dict(schema, oneOf=[{"$ref": f"#/$defs/{kind}"}])
    messages = []
    for error in jsonschema.Draft202012Validator(branch).iter_errors(value):
        while error.context:
            error = jsonschema.exceptions.best_match(error.context)
        where = "/".join(str(p) for p in error.absolute_path) or "(object)"
        messages.append(f"{where}: {error.message}")
    return messages or ["does not fit"]


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator = jsonschema.Draft202012Validator(schema)
    bad = 0
    for number, line in enumerate(sys.stdin, 1):
        line = line.rstrip("\n")
        try:
            value = json.loads(line)
        except ValueError as error:
            print(f"line {number}: not JSON ({error}): {line}")
            bad += 1
            continue
        if validator.is_valid(value):
            continue
        bad += 1
        for message in explained(schema, value):
            print(f"line {number}: {message}: {line}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
