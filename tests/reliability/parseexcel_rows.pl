#!/usr/bin/perl
# Prints the cells of sheet St_Kumipo of each workbook named on the command
# line, one JSON line per file, as an independent reader sees them:
# {"cells": [[row, col, type, value], ...]} (a number or date unformatted, a
# text as the text), or {"error": "..."} when the file does not parse.
use strict;
use warnings;
use Spreadsheet::ParseExcel;
use JSON::PP;

my $json = JSON::PP->new->utf8->canonical;
for my $path (@ARGV) {
    my $result = eval {
        my $parser = Spreadsheet::ParseExcel->new();
        my $book = $parser->parse($path) or die 'parse error: ' . $parser->error() . "\n";
        my $ws = $book->worksheet('St_Kumipo') or die "no sheet St_Kumipo\n";
        my @cells;
        my ($r0, $r1) = $ws->row_range();
        for my $r ($r0 .. $r1) {
            my $row = $ws->{Cells}[$r] or next;
            for my $c (0 .. $#$row) {
                my $cell = $row->[$c] or next;
                my $type = $cell->type();
                my $raw = $type eq 'Text' ? $cell->value() : $cell->unformatted();
                next unless defined $raw && length $raw;
                # ParseExcel hands over UTF-16 code units one by one: a
                # surrogate pair is one character beyond the BMP.
                $raw =~ s/([\x{D800}-\x{DBFF}])([\x{DC00}-\x{DFFF}])/chr(0x10000 + (ord($1) - 0xD800) * 0x400 + ord($2) - 0xDC00)/ge;
                push @cells, [$r, $c, $type, "$raw"];
            }
        }
        { cells => \@cells };
    };
    unless ($result) {
        my $why = $@ || 'unknown failure';
        chomp $why;
        $result = { error => $why };
    }
    print $json->encode($result), "\n";
}
