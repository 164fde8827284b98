# Sourced by the batch benchmarks: the documents they measure and how their
# rounds are summed up.

# make_invoices REPOSITORY FOLDER COUNT PREFIX: COUNT distinct unsealed CFDI
# 4.0 invoices in FOLDER (invoice-0001.xml ...): the sample without its seal,
# each with its own Folio (PREFIX and the number) and a Fecha a second apart,
# inside the test CSD's validity and the 72 hours before 2023-06-19T00:00:00.
make_invoices() {
    local repository=$1 folder=$2 count=$3 prefix=$4
    mkdir -p "$folder"
    sed -E 's/ (Sello|NoCertificado|Certificado)="[^"]*"//g' \
        "$repository/testdata/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml" |
        awk -v count="$count" -v folder="$folder" -v prefix="$prefix" '
        { lines[NR] = $0 }
        END {
            for (i = 1; i <= count; ++i) {
                file = sprintf("%s/invoice-%04d.xml", folder, i)
                for (n = 1; n <= NR; ++n) {
                    line = lines[n]
                    if (n == 2) {
                        sub(/Folio="[^"]*"/, sprintf("Folio=\"%s%06d\"", prefix, i), line)
                        sub(/Fecha="[^"]*"/, sprintf("Fecha=\"2023-06-18T19:%02d:%02d\"", int(i / 60), i % 60), line)
                    }
                    print line > file
                }
                close(file)
            }
        }'
    [[ $(ls "$folder" | wc -l) -eq $count ]] || { echo "bench: the documents were not made" >&2; exit 1; }
}

# median FILE: the median of the numbers in FILE, one a line.
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
