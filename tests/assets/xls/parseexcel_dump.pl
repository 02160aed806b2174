#!/usr/bin/perl
# Prints every cell of a workbook as JSON, as an independent reader sees it:
# [{"name": sheet, "cells": [[row, col, type, value], ...]}], the value of a
# number or date unformatted (a date as its day number), a text as the text.
use strict;
use warnings;
use Spreadsheet::ParseExcel;
use JSON::PP;

my $path = shift or die "usage: $0 <file.xls>\n";
my $parser = Spreadsheet::ParseExcel->new();
my $book = $parser->parse($path) or die 'parse error: ' . $parser->error() . "\n";
my @sheets;
for my $ws ($book->worksheets()) {
    my @cells;
    my ($r0, $r1) = $ws->row_range();
    for my $r ($r0 .. $r1) {
        my $row = $ws->{Cells}[$r] or next;    # only the rows and cells that exist
        for my $c (0 .. $#$row) {
            my $cell = $row->[$c] or next;
            my $type = $cell->type();
            my $raw = $type eq 'Text' ? $cell->value() : $cell->unformatted();
            next unless defined $raw && length $raw;
            push @cells, [$r, $c, $type, "$raw"];
        }
    }
    push @sheets, { name => $ws->get_name(), cells => \@cells };
}
print JSON::PP->new->utf8->canonical->encode(\@sheets);
