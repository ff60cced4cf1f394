# The median and the range of the N numbers in LIST (separated by spaces), for the scripts that
# gather the times of each task's runs that way.
function median(list, n,    sorted, i, j, t) {
    split(list, sorted, " ")
    for (i = 1; i <= n; ++i)
        for (j = i + 1; j <= n; ++j)
            if (sorted[j] + 0 < sorted[i] + 0) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return sorted[int((n + 1) / 2)]
}
function range(list, n,    sorted, i, lo, hi) {
    split(list, sorted, " ")
    lo = hi = sorted[1]
    for (i = 2; i <= n; ++i) { if (sorted[i] + 0 < lo + 0) lo = sorted[i]; if (sorted[i] + 0 > hi + 0) hi = sorted[i] }
    return lo "-" hi
}
# "median (lowest-highest)"
function median_range(list, n) {
    return median(list, n) " (" range(list, n) ")"
}
