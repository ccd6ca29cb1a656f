# SPDX-License-Identifier: MIT
# The same report by other means, to measure the program against: grades one
# record a line (name, midterm, final, homework...) and prints the failing
# students unsorted, for `LC_ALL=C sort` to order.
{
    n = NF - 3
    if (n < 1) {
        print "peer: " $1 ": student has done no homework" > "/dev/stderr"
        exit 1
    }
    for (i = 1; i <= n; i++)
        h[i] = $(i + 3) + 0
    for (i = 2; i <= n; i++) {
        x = h[i]
        for (j = i - 1; j >= 1 && h[j] > x; j--)
            h[j + 1] = h[j]
        h[j + 1] = x
    }
    m = n % 2 ? h[(n + 1) / 2] : (h[n / 2] + h[n / 2 + 1]) / 2
    g = 0.2 * $2 + 0.4 * $3 + 0.4 * m
    if (g < 60)
        print $1, g
}
