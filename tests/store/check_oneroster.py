#!/usr/bin/env python3
"""Checks a OneRoster 1.1 CSV set in a zip as a student information system's import would.

Usage: check_oneroster.py SET.zip

Every file's header against the binding's columns, every required field, the enumerations,
dates and numbers, every reference to another row (sourcedIds resolve to rows of the right
file), and the manifest. Prints "ok: ..." and exits 0 when the set holds, or one line a
problem and exits 1.
"""

import csv
import io
import re
import sys
import zipfile

# The binding's columns in order, and those a row must fill (status and dateLastModified are
# left empty in bulk files).
TABLES = {
    "orgs.csv": (
        "sourcedId,status,dateLastModified,name,type,identifier,parentSourcedId",
        "sourcedId,name,type",
    ),
    "academicSessions.csv": (
        "sourcedId,status,dateLastModified,title,type,startDate,endDate,parentSourcedId,"
        "schoolYear",
        "sourcedId,title,type,startDate,endDate,schoolYear",
    ),
    "courses.csv": (
        "sourcedId,status,dateLastModified,schoolYearSourcedId,title,courseCode,grades,"
        "orgSourcedId,subjects,subjectCodes",
        "sourcedId,title,orgSourcedId",
    ),
    "classes.csv": (
        "sourcedId,status,dateLastModified,title,grades,courseSourcedId,classCode,classType,"
        "location,schoolSourcedId,termSourcedIds,subjects,subjectCodes,periods",
        "sourcedId,title,courseSourcedId,classType,schoolSourcedId,termSourcedIds",
    ),
    "users.csv": (
        "sourcedId,status,dateLastModified,enabledUser,orgSourcedIds,role,username,userIds,"
        "givenName,familyName,middleName,identifier,email,sms,phone,agentSourcedIds,grades,"
        "password",
        "sourcedId,enabledUser,orgSourcedIds,role,username,givenName,familyName",
    ),
    "enrollments.csv": (
        "sourcedId,status,dateLastModified,classSourcedId,schoolSourcedId,userSourcedId,role,"
        "primary,beginDate,endDate",
        "sourcedId,classSourcedId,schoolSourcedId,userSourcedId,role",
    ),
    "categories.csv": (
        "sourcedId,status,dateLastModified,title",
        "sourcedId,title",
    ),
    "lineItems.csv": (
        "sourcedId,status,dateLastModified,title,description,assignDate,dueDate,"
        "classSourcedId,categorySourcedId,gradingPeriodSourcedId,resultValueMin,resultValueMax",
        "sourcedId,title,assignDate,dueDate,classSourcedId,categorySourcedId,"
        "gradingPeriodSourcedId,resultValueMin,resultValueMax",
    ),
    "results.csv": (
        "sourcedId,status,dateLastModified,lineItemSourcedId,studentSourcedId,scoreStatus,"
        "score,scoreDate,comment",
        "sourcedId,lineItemSourcedId,studentSourcedId,scoreStatus,score,scoreDate",
    ),
}

# The files the manifest may name; those above, and those of the binding this set leaves out.
OTHER_FILES = ["demographics.csv", "resources.csv", "classResources.csv", "courseResources.csv"]

# (file, column) -> (file referred to, whether the field holds a list of references)
REFERENCES = {
    ("orgs.csv", "parentSourcedId"): ("orgs.csv", False),
    ("academicSessions.csv", "parentSourcedId"): ("academicSessions.csv", False),
    ("courses.csv", "schoolYearSourcedId"): ("academicSessions.csv", False),
    ("courses.csv", "orgSourcedId"): ("orgs.csv", False),
    ("classes.csv", "courseSourcedId"): ("courses.csv", False),
    ("classes.csv", "schoolSourcedId"): ("orgs.csv", False),
    ("classes.csv", "termSourcedIds"): ("academicSessions.csv", True),
    ("users.csv", "orgSourcedIds"): ("orgs.csv", True),
    ("users.csv", "agentSourcedIds"): ("users.csv", True),
    ("enrollments.csv", "classSourcedId"): ("classes.csv", False),
    ("enrollments.csv", "schoolSourcedId"): ("orgs.csv", False),
    ("enrollments.csv", "userSourcedId"): ("users.csv", False),
    ("lineItems.csv", "classSourcedId"): ("classes.csv", False),
    ("lineItems.csv", "categorySourcedId"): ("categories.csv", False),
    ("lineItems.csv", "gradingPeriodSourcedId"): ("academicSessions.csv", False),
    ("results.csv", "lineItemSourcedId"): ("lineItems.csv", False),
    ("results.csv", "studentSourcedId"): ("users.csv", False),
}

ENUMERATIONS = {
    ("orgs.csv", "type"): {"department", "school", "district", "local", "state", "national"},
    ("academicSessions.csv", "type"): {"gradingPeriod", "semester", "schoolYear", "term"},
    ("classes.csv", "classType"): {"homeroom", "scheduled"},
    ("users.csv", "enabledUser"): {"true", "false"},
    ("users.csv", "role"): {"administrator", "aide", "guardian", "parent", "proctor",
                            "relative", "student", "teacher"},
    ("enrollments.csv", "role"): {"administrator", "proctor", "student", "teacher"},
    ("enrollments.csv", "primary"): {"", "true", "false"},
    ("results.csv", "scoreStatus"): {"exempt", "fully graded", "not submitted",
                                     "partially graded", "submitted"},
}

DATES = {
    "academicSessions.csv": ["startDate", "endDate"],
    "enrollments.csv": ["beginDate", "endDate"],
    "lineItems.csv": ["assignDate", "dueDate"],
    "results.csv": ["scoreDate"],
}
NUMBERS = {
    "lineItems.csv": ["resultValueMin", "resultValueMax"],
    "results.csv": ["score"],
}

DATE = re.compile(r"\d{4}-\d{2}-\d{2}$")
NUMBER = re.compile(r"-?\d+(\.\d+)?$")


def check(path):
    problems = []
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        contents = {}
        for name in names:
            try:
                contents[name] = archive.read(name).decode("utf-8")
            except UnicodeDecodeError:
                problems.append(f"{name}: not UTF-8")

    def rows_of(name):
        return list(csv.reader(io.StringIO(contents[name], newline="")))

    # The manifest names every file of the binding, bulk or absent, and the set holds exactly
    # the files it names bulk.
    if "manifest.csv" not in contents:
        return ["manifest.csv: missing"], ""
    manifest_rows = rows_of("manifest.csv")
    if not manifest_rows or manifest_rows[0] != ["propertyName", "value"]:
        problems.append("manifest.csv: header is not propertyName,value")
    manifest = {}
    for row in manifest_rows[1:]:
        if len(row) != 2:
            problems.append(f"manifest.csv: row {row} has {len(row)} fields")
            continue
        if row[0] in manifest:
            problems.append(f"manifest.csv: {row[0]} given twice")
        manifest[row[0]] = row[1]
    for prop, value in (("manifest.version", "1.0"), ("oneroster.version", "1.1")):
        if manifest.get(prop) != value:
            problems.append(f"manifest.csv: {prop} is {manifest.get(prop)!r}, not {value}")
    if not manifest.get("source.systemName"):
        problems.append("manifest.csv: source.systemName is empty")
    for name in list(TABLES) + OTHER_FILES:
        prop = "file." + name[: -len(".csv")]
        mode = manifest.get(prop)
        if mode not in ("bulk", "delta", "absent"):
            problems.append(f"manifest.csv: {prop} is {mode!r}")
        elif mode == "absent" and name in contents:
            problems.append(f"{name}: present but absent in the manifest")
        elif mode != "absent" and name not in contents:
            problems.append(f"{name}: missing though {mode} in the manifest")
    for name in names:
        if name != "manifest.csv" and name not in TABLES and name not in OTHER_FILES:
            problems.append(f"{name}: not a file of the binding")

    tables = {}
    for name, (columns, required) in TABLES.items():
        if name not in contents:
            tables[name] = []
            continue
        columns = columns.split(",")
        rows = rows_of(name)
        if not rows or rows[0] != columns:
            problems.append(f"{name}: header {rows[0] if rows else []} is not {columns}")
            tables[name] = []
            continue
        records = []
        for number, row in enumerate(rows[1:], start=2):
            if len(row) != len(columns):
                problems.append(f"{name}:{number}: {len(row)} fields, not {len(columns)}")
                continue
            record = dict(zip(columns, row))
            record["#"] = number
            records.append(record)
            for column in required.split(","):
                if not record[column]:
                    problems.append(f"{name}:{number}: required {column} is empty")
            if manifest.get("file." + name[: -len(".csv")]) == "bulk":
                for column in ("status", "dateLastModified"):
                    if record[column]:
                        problems.append(f"{name}:{number}: {column} is not empty in bulk")
        ids = [record["sourcedId"] for record in records]
        for duplicate in sorted({i for i in ids if ids.count(i) > 1}):
            problems.append(f"{name}: sourcedId {duplicate} given twice")
        tables[name] = records

    for (name, column), allowed in ENUMERATIONS.items():
        for record in tables[name]:
            if record[column] not in allowed and (record[column] or column in TABLES[name][1]):
                problems.append(f"{name}:{record['#']}: {column} {record[column]!r} is not one "
                                f"of {sorted(allowed)}")
    for name, columns in DATES.items():
        for record in tables[name]:
            for column in columns:
                if record[column] and not DATE.match(record[column]):
                    problems.append(f"{name}:{record['#']}: {column} {record[column]!r} is no "
                                    "date")
    for name, columns in NUMBERS.items():
        for record in tables[name]:
            for column in columns:
                if record[column] and not NUMBER.match(record[column]):
                    problems.append(f"{name}:{record['#']}: {column} {record[column]!r} is no "
                                    "number")
    for record in tables["academicSessions.csv"]:
        if not re.match(r"\d{4}$", record["schoolYear"]):
            problems.append(f"academicSessions.csv:{record['#']}: schoolYear is no year")
        if record["startDate"] > record["endDate"]:
            problems.append(f"academicSessions.csv:{record['#']}: ends before it starts")

    known = {name: {record["sourcedId"] for record in records}
             for name, records in tables.items()}
    for (name, column), (target, is_list) in REFERENCES.items():
        for record in tables[name]:
            value = record[column]
            if not value:
                continue
            references = [v.strip() for v in value.split(",")] if is_list else [value]
            for reference in references:
                if reference not in known[target]:
                    problems.append(f"{name}:{record['#']}: {column} {reference} is no row of "
                                    f"{target}")

    # What an import needs beyond the references: a result is a student's, in the class of its
    # line item.
    users = {record["sourcedId"]: record for record in tables["users.csv"]}
    line_items = {record["sourcedId"]: record for record in tables["lineItems.csv"]}
    enrolled = {(record["userSourcedId"], record["classSourcedId"])
                for record in tables["enrollments.csv"]}
    for record in tables["results.csv"]:
        user = users.get(record["studentSourcedId"])
        item = line_items.get(record["lineItemSourcedId"])
        if user and user["role"] != "student":
            problems.append(f"results.csv:{record['#']}: the result of a {user['role']}")
        if user and item and (user["sourcedId"], item["classSourcedId"]) not in enrolled:
            problems.append(f"results.csv:{record['#']}: the student is not enrolled in the "
                            "line item's class")
    pairs = [(r["lineItemSourcedId"], r["studentSourcedId"]) for r in tables["results.csv"]]
    if len(pairs) != len(set(pairs)):
        problems.append("results.csv: a student has two results of one line item")
    counts = ", ".join(f"{len(records)} {name[:-len('.csv')]}" for name, records in tables.items())
    return problems, f"{len(names)} files; {counts}"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    try:
        problems, summary = check(sys.argv[1])
    except (OSError, zipfile.BadZipFile) as error:
        problems = [f"{sys.argv[1]}: {error}"]
    if problems:
        for problem in problems:
            print(problem)
        return 1
    print(f"ok: {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
